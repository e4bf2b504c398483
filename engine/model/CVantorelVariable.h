// The abstract base of every variable of a model: the decision-variable kinds, the output and
// expression variables, and the or-selector variables. It holds the bounds, the exclusive
// ranges (open intervals the value must avoid), the identity numbers and the bookkeeping
// flags, and the virtual operations through which the search, the mapping and the setup log
// treat every kind alike.
//
// Threads: no lock of its own; a variable is read and changed by the run that owns its model,
// under the model's lock. Only its uuid comes from the shared AtomicSequence. Its kind bits are
// written by its constructors only and never change afterwards.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vantorel {

class CVantorelVariable {
 public:
  // Values within this distance of each other count as equal; narrower ranges count as this.
  static constexpr double kTolerance = 1e-5;
  // Bounds are clamped to +-2^50 before a run.
  static constexpr double kBoundLimit = 1125899906842624.0;

  CVantorelVariable();
  explicit CVantorelVariable(std::string name);
  CVantorelVariable(std::string name, double lowerBound, double upperBound);
  virtual ~CVantorelVariable() = default;

  CVantorelVariable& operator=(const CVantorelVariable&) = delete;

  // Identity: equal exactly when the uuids are equal.
  bool equals(const CVantorelVariable& other) const { return uuid == other.uuid; }
  std::int32_t hashCode() const { return uuid; }

  // An independent copy of the same kind with every field as it stands, the uuid included (the
  // copy is the same model element in another run). A nested search sets up its copies of a
  // model's variables while the outer run goes on reading its own. The base raises
  // CVantorelException -10000: a kind that may be copied says so by overriding it.
  virtual std::shared_ptr<CVantorelVariable> clone() const;

  // The class name of the kind ("CVantorelContinuousVariable", ...), written as its Type.
  virtual std::string getClassName() const = 0;

  // Whether the variable is an output or expression variable (a CVantorelUserControlledVariable),
  // and whether it is an or-selector (an OrVariable): the answers of a dynamic_cast to those
  // classes, without its walk of the class hierarchy, which the tests of every variable of a
  // solution on the search's road would otherwise pay many times per evaluation.
  bool isUserControlled() const { return (kindBits() & kUserControlledKindBit) != 0; }
  bool isOrSelector() const { return (kindBits() & kOrSelectorKindBit) != 0; }
  // One bit per class of the variable hierarchy that the variable's class is or derives from
  // (each class's kKindBit); variableCast reads them in place of a dynamic_cast. A variable's
  // class never changes, so the bits are a field its constructors fill (each class's
  // constructors add its own bit) and the loops over every variable of a solution read it inline
  // instead of through a virtual call.
  std::uint32_t kindBits() const { return kinds; }
  // The kind bits of CVantorelUserControlledVariable and OrVariable, which the two tests above
  // read.
  static constexpr std::uint32_t kUserControlledKindBit = std::uint32_t{1} << 10;
  static constexpr std::uint32_t kOrSelectorKindBit = std::uint32_t{1} << 12;
  // The kind bit of CVantorelContinuousVariable, which the bound reads below test for.
  static constexpr std::uint32_t kContinuousKindBit = std::uint32_t{1} << 1;

  // Virtual operations, in the order every kind shares.
  virtual double GetLowerBound() const;
  virtual double GetStepSize() const;
  virtual double GetUpperBound() const;
  // The answers of GetLowerBound and GetUpperBound. The kind bits name the continuous class
  // exactly, whose getters return the bounds as stored, and then the bounds are read in place:
  // the loops over every variable of a solution make no virtual call for that class.
  double lowerBoundOfKind() const { return kinds == kContinuousKindBit ? lowerBound : GetLowerBound(); }
  double upperBoundOfKind() const { return kinds == kContinuousKindBit ? upperBound : GetUpperBound(); }
  virtual void SetExclusiveRange(double lo, double hi);
  virtual void SetLowerBound(double v);
  virtual void SetUpperBound(double v);
  virtual bool canEnumerate() const;
  virtual std::int32_t getNumberOfSubRanges() const;
  virtual std::int32_t getNumberOfValues() const;
  virtual double getOriginalLowerBound() const;
  virtual double getOriginalUpperBound() const;
  // Whether x lies on the kind's step grid (always true for kinds without a grid).
  virtual bool isOkayStepSize(double x) const;
  virtual bool isRestrictedToBounds() const;
  virtual bool isValidValue(double x, double tolerance) const;
  // The test of isValidValue for kinds without a grid or value list of their own: x within the
  // bounds widened by the tolerance, a number, and outside every exclusive range narrowed by it.
  // Non-virtual, so that the loops over every variable of a solution can call it directly for
  // the kinds they know to use it.
  bool isWithinBoundsAndRanges(double x, double tolerance) const {
    if (x < lowerBound - tolerance || x > upperBound + tolerance || std::isnan(x)) return false;
    for (std::size_t i = 0; i < exclusiveLowerBounds.size(); ++i) {
      if (exclusiveLowerBounds[i] + tolerance < x && x < exclusiveUpperBounds[i] - tolerance) return false;
    }
    return true;
  }
  virtual bool isZeroOne() const;
  virtual void makeValid();
  virtual double mapDownToStepSize(double x) const;
  virtual double mapSolutionValue(double x) const;
  virtual double mapUpToStepSize(double x) const;
  virtual std::string toXML() const = 0;

  // Non-virtual operations.
  std::size_t getNumberOfExclusiveRanges() const { return exclusiveLowerBounds.size(); }
  // The i-th exclusive range's ends; an index outside the ranges raises CVantorelException -10000.
  double GetExclusiveLowerBoundAt(std::size_t i) const;
  double GetExclusiveUpperBoundAt(std::size_t i) const;
  std::string getBaseXml() const;
  std::string lowerBoundToXml() const;
  std::string upperBoundToXml() const;
  std::string typeToXml() const;
  double mapToExclusiveRanges(double x) const;
  void setVarRange();

  // True when c - 1e-5 < value < c + 1e-5.
  static bool isWithinTolerance(double value, double c) {
    return c - kTolerance < value && value < c + kTolerance;
  }

  std::int32_t hashMultiplier = 1;

 private:
  // The kind bits (see kindBits); beside hashMultiplier in the first line of the object.
  std::uint32_t kinds = 0;

 public:
  double lowerBound = 0.0;
  double upperBound = 0.0;
  double varRange = 0.0;
  double suggestedValue = 0.0;
  double originalLowerBound = 0.0;
  double originalUpperBound = 0.0;
  std::int32_t id = -1;
  std::int32_t dorvatID = -1;
  std::int32_t uuid;
  bool isChanged = true;
  bool isInConstraint = false;
  std::string name;
  std::vector<double> exclusiveLowerBounds;
  std::vector<double> exclusiveUpperBounds;

 protected:
  // Only clone copies a variable, so a copy always keeps its kind.
  CVantorelVariable(const CVantorelVariable&) = default;

  // Raises CVantorelException -11021; the setters of kinds that refuse a bound or a range call it.
  [[noreturn]] static void refuseBoundChange();

  // Adds a class's kKindBit to the kind bits; the first statement of each class's constructors.
  void addKindBits(std::uint32_t bits) { kinds |= bits; }
};

// The variable as a T (one of the variable classes), or null when it is not one (or is null):
// the answer of dynamic_cast<const T*>, read from the kind bits instead of the walk of the
// class hierarchy, whose type-name comparisons the search would otherwise pay many times per
// evaluation.
template <class T>
const T* variableCast(const CVantorelVariable* variable) {
  return variable != nullptr && (variable->kindBits() & T::kKindBit) != 0 ? static_cast<const T*>(variable)
                                                                          : nullptr;
}
template <class T>
T* variableCast(CVantorelVariable* variable) {
  return variable != nullptr && (variable->kindBits() & T::kKindBit) != 0 ? static_cast<T*>(variable)
                                                                          : nullptr;
}

}  // namespace vantorel
