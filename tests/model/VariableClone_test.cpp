// Copies of the variables of every kind: the same kind and fields (uuid included) in a new
// object, so a nested search can set up its copies while the outer run reads the originals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelGeolocationVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/OrExclusiveVariable.h"
#include "model/OrVariable.h"

namespace vantorel::test {
namespace {

TEST(VariableClone, EveryKindCopiesIntoANewObjectOfItsKind) {
  // The order matters: the check after the loop reaches the string variable as originals[10].
  const std::vector<std::shared_ptr<CVantorelVariable>> originals = {
      std::make_shared<CVantorelContinuousVariable>("c", -1.0, 2.5),
      std::make_shared<CVantorelIntegerVariable>("i", 0.0, 9.0),
      std::make_shared<CVantorelDiscreteVariable>("d", 0.0, 1.0, 0.25),
      std::make_shared<CVantorelBinaryVariable>("b"),
      std::make_shared<CVantorelDesignVariable>("g", 4),
      std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{1.0, 3.0, 7.0}),
      std::make_shared<CVantorelTupleVariable>("t", std::vector<std::vector<double>>{{1.0, 2.0}, {3.0, 4.0}}),
      std::make_shared<CVantorelGeolocationVariable>(
          "l", std::vector<std::vector<double>>{{10.0, 20.0}, {30.0, 40.0}}),
      std::make_shared<CVantorelPermutationVariable>("p"),
      std::make_shared<CVantorelUserControlledVariable>("o"),
      std::make_shared<CVantorelStringVariable>("s", "c + i"),
      std::make_shared<OrVariable>(),
      std::make_shared<OrExclusiveVariable>(),
  };
  for (const auto& original : originals) {
    // All kinds share the same checks, so the trace names the kind that failed.
    SCOPED_TRACE(original->getClassName());
    // These fields are set after construction, so a clone that only repeated the constructor call
    // with the same arguments would not carry 17 and 4 over.
    original->id = 17;
    original->dorvatID = 4;
    const std::shared_ptr<CVantorelVariable> copy = original->clone();
    // The lines below dereference the copy, so a null one ends the test here, leaving the
    // remaining kinds unchecked.
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), original.get());
    // clone returns a base pointer, so the class name is what shows the kind. A class that merely
    // inherited clone from its base could yield an object of the base kind.
    EXPECT_EQ(copy->getClassName(), original->getClassName());
    EXPECT_EQ(copy->name, original->name);
    EXPECT_EQ(copy->GetLowerBound(), original->GetLowerBound());
    EXPECT_EQ(copy->GetUpperBound(), original->GetUpperBound());
    EXPECT_EQ(copy->getNumberOfValues(), original->getNumberOfValues());
    // A uuid is shared by an original and its copies, so it cannot tell the two objects apart.
    EXPECT_EQ(copy->uuid, original->uuid);
    EXPECT_EQ(copy->id, 17);
    EXPECT_EQ(copy->dorvatID, 4);
    // The copy is independent: renumbering it leaves the original alone.
    copy->id = 3;
    EXPECT_EQ(original->id, 17);
  }
  // The expression is not reachable through the base pointer that clone returns, hence the cast;
  // it gives null if the copy is of another kind.
  const auto text = std::dynamic_pointer_cast<CVantorelStringVariable>(originals[10]->clone());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->expression, "c + i");
}

// Every kind, with bounds that differ from kind to kind (the permutation's come from its group).
std::vector<std::shared_ptr<CVantorelVariable>> everyKind() {
  // Built ahead of the list because numberInGroup is set on the finished object, which the list
  // below cannot do inline.
  auto permutation = std::make_shared<CVantorelPermutationVariable>("p");
  permutation->numberInGroup = 6;
  // Each call builds new objects, so changes made to one caller's variables do not reach
  // another's. A kind added to the model needs an entry here to be covered by the kind test.
  return {
      std::make_shared<CVantorelContinuousVariable>("c", -1.0, 2.5),
      std::make_shared<CVantorelIntegerVariable>("i", 0.0, 9.0),
      std::make_shared<CVantorelDiscreteVariable>("d", 0.0, 1.0, 0.25),
      std::make_shared<CVantorelBinaryVariable>("b"),
      std::make_shared<CVantorelDesignVariable>("g", 4),
      std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{1.0, 3.0, 7.0}),
      std::make_shared<CVantorelTupleVariable>("t", std::vector<std::vector<double>>{{1.0, 2.0}, {3.0, 4.0}}),
      std::make_shared<CVantorelGeolocationVariable>(
          "l", std::vector<std::vector<double>>{{10.0, 20.0}, {30.0, 40.0}}),
      permutation,
      std::make_shared<CVantorelUserControlledVariable>("o"),
      std::make_shared<CVantorelStringVariable>("s", "c + i"),
      std::make_shared<OrVariable>(),
      std::make_shared<OrExclusiveVariable>(),
  };
}

// The kind bits, filled by the constructors, give every test of a kind the answer of the class
// hierarchy, for each kind and for its copy, and the in-place bound reads give the getters'
// answers.
TEST(VariableClone, KindBitsAnswerAsTheClassHierarchyForEveryKindAndCopy) {
  // The loop keeps the returned vector alive until it ends, so the references into it stay valid.
  for (const auto& original : everyKind()) {
    // The copy is tested beside its original because the constructors fill the kind bits and a
    // clone has to end up with the same ones. The braced list owns the clone while the inner loop
    // runs.
    for (const std::shared_ptr<CVantorelVariable>& variable : {original, original->clone()}) {
      SCOPED_TRACE(variable->getClassName());
      const CVantorelVariable& v = *variable;
      EXPECT_EQ(v.isUserControlled(), dynamic_cast<const CVantorelUserControlledVariable*>(&v) != nullptr);
      // A dynamic_cast also succeeds for classes derived from its target, so the flag has to
      // answer true for these as well, not just for the exact class.
      EXPECT_EQ(v.isOrSelector(), dynamic_cast<const OrVariable*>(&v) != nullptr);
      // The pointers themselves are compared, so variableCast must give the same address on a
      // match and null otherwise. Each of the 13 kinds is put through all 13 casts, which also
      // catches a bit set for a kind it does not belong to.
      EXPECT_EQ(variableCast<CVantorelContinuousVariable>(&v),
                dynamic_cast<const CVantorelContinuousVariable*>(&v));
      EXPECT_EQ(variableCast<CVantorelDiscreteVariable>(&v),
                dynamic_cast<const CVantorelDiscreteVariable*>(&v));
      EXPECT_EQ(variableCast<CVantorelIntegerVariable>(&v),
                dynamic_cast<const CVantorelIntegerVariable*>(&v));
      EXPECT_EQ(variableCast<CVantorelBinaryVariable>(&v), dynamic_cast<const CVantorelBinaryVariable*>(&v));
      EXPECT_EQ(variableCast<CVantorelDesignVariable>(&v), dynamic_cast<const CVantorelDesignVariable*>(&v));
      EXPECT_EQ(variableCast<CVantorelEnumerationVariable>(&v),
                dynamic_cast<const CVantorelEnumerationVariable*>(&v));
      // As with every cast here, the bits must follow inheritance: wherever one kind derives from
      // another, its objects need the bit of the base too, or this pointer is null while
      // dynamic_cast finds the object.
      EXPECT_EQ(variableCast<CVantorelTupleVariable>(&v), dynamic_cast<const CVantorelTupleVariable*>(&v));
      EXPECT_EQ(variableCast<CVantorelGeolocationVariable>(&v),
                dynamic_cast<const CVantorelGeolocationVariable*>(&v));
      EXPECT_EQ(variableCast<CVantorelPermutationVariable>(&v),
                dynamic_cast<const CVantorelPermutationVariable*>(&v));
      EXPECT_EQ(variableCast<CVantorelUserControlledVariable>(&v),
                dynamic_cast<const CVantorelUserControlledVariable*>(&v));
      EXPECT_EQ(variableCast<CVantorelStringVariable>(&v), dynamic_cast<const CVantorelStringVariable*>(&v));
      EXPECT_EQ(variableCast<OrVariable>(&v), dynamic_cast<const OrVariable*>(&v));
      EXPECT_EQ(variableCast<OrExclusiveVariable>(&v), dynamic_cast<const OrExclusiveVariable*>(&v));
      // These reads have to agree with the getters for every kind, including the permutation,
      // whose bounds depend on a field set after construction. A change to a getter therefore
      // needs the same change in the in-place read.
      EXPECT_EQ(v.lowerBoundOfKind(), v.GetLowerBound());
      EXPECT_EQ(v.upperBoundOfKind(), v.GetUpperBound());
    }
  }
  // A null variable gives null, as with dynamic_cast. The static_cast gives the bare nullptr the
  // pointer type that the other calls pass.
  EXPECT_EQ(variableCast<CVantorelContinuousVariable>(static_cast<const CVantorelVariable*>(nullptr)),
            nullptr);
}

TEST(VariableClone, ARequirementCopiesWithItsBoundsAndUuid) {
  CVantorelDualRequirement original;
  original.name = "r";
  // The two bounds differ, so a copy that swapped them would fail below.
  original.lowerBound = -1.0;
  original.upperBound = 4.0;
  original.isSoft = true;
  const std::shared_ptr<CVantorelRequirement> copy = original.clone();
  // One check covers two failures: the cast gives null both for a null copy and for a copy of
  // another requirement class.
  ASSERT_NE(dynamic_cast<CVantorelDualRequirement*>(copy.get()), nullptr);
  EXPECT_EQ(copy->name, "r");
  EXPECT_EQ(copy->lowerBound, -1.0);
  EXPECT_EQ(copy->upperBound, 4.0);
  EXPECT_TRUE(copy->isSoft);
  EXPECT_EQ(copy->uuid, original.uuid);
}

}  // namespace
}  // namespace vantorel::test
