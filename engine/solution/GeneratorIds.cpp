// Display names of the generator ids and display suffixes of the permutation operator ids.
#include "solution/GeneratorIds.h"

namespace vantorel {

// Each case returns a view of a string literal, which lives for the whole run, so nothing is
// allocated and a caller may keep the view without copying it. The argument's type alone picks
// between the two overloads: Crossover and CenterOfGravity exist in both enums, with different
// values and partly different texts.
std::string_view toString(SolutionGeneratorId id) noexcept {
  using G = SolutionGeneratorId;
  // Every enumerator is listed and there is no default, so the compiler names a new id that
  // has no text.
  switch (id) {
    case G::High:
      return "High";
    case G::MidOriginalBounds:
      return "Mid Original Bounds";
    case G::MidModifiedBounds:
      return "Mid Modified Bounds";
    case G::Low:
      return "Low";
    case G::Zero:
      return "Zero";
    case G::Populate:
      return "Populate";
    case G::CenterOfGravity:
      return "Center of Gravity";
    case G::HighLowPerVariable:
      return "High/Low Per Variable";
    case G::Enumeration:
      return "Enumeration";
    // The four "Comb" labels differ only in their 1/2 or 2/1 part and their d value.
    // CombinationBackwardTwice and CombinationSwapped both show d=-2, so only the order of the
    // digits tells them apart in printed output.
    case G::CombinationForward:
      return "Comb 1/2 b=3 d=1";
    case G::CombinationBackward:
      return "Comb 1/2 b=3 d=-1";
    case G::CombinationBackwardTwice:
      return "Comb 1/2 b=3 d=-2";
    case G::CombinationSwapped:
      return "Comb 2/1 b=3 d=-2";
    case G::Crossover:
      return "Crossover";
    case G::Boundary12:
      return "Boundary 1/2";
    case G::Boundary21:
      return "Boundary 2/1";
    case G::BoundaryBounds12:
      return "Boundary Bounds 1/2";
    case G::BoundaryBounds21:
      return "Boundary Bounds 2/1";
    case G::BoundaryConstraints12:
      return "Boundary Cons 1/2";
    case G::BoundaryConstraints21:
      return "Boundary Cons 2/1";
    case G::GradientAnalysis:
      return "Gradient Analysis";
    case G::VariableSwap:
      return "Variable Swap";
    case G::Regression:
      return "Regression";
    case G::KestraneStarting:
      return "Kestrane Starting";
    case G::SelectNVariables:
      return "Select N Variables";
    case G::RoundedValues:
      return "Rounded Values";
    case G::UserSuggested:
      return "User Suggested";
    case G::DiscreteMove:
      return "Discrete Move";
    // The case before has id 28 and this one 30. The value 29 has no enumerator, so it matches no
    // case and reaches the return after the switch.
    case G::Doe:
      return "DOE";
    case G::DoeRule1:
      return "DOE Rule 1";
    case G::DoeRule2:
      return "DOE Rule 2";
    case G::DoeRule3:
      return "DOE Rule 3";
    case G::SavedSolution:
      return "Saved Solution";
    case G::CrossEntropy:
      return "Cross Entropy";
    case G::ExtremePoints:
      return "Extreme Points";
    case G::ArithmeticCrossover:
      return "Arithmetic Crossover";
    case G::UniformCrossover:
      return "Uniform Crossover";
    case G::InvertBinaryMutate:
      return "Invert Binary Mutate";
    case G::RandomDesignMutate:
      return "Random Design Mutate";
    case G::CentralLimitMutate:
      return "Central/Limit Mutate";
    case G::NormalMutate:
      return "Normal Mutate";
    case G::UniformMutate:
      return "Uniform Mutate";
    case G::SpsaGradient1:
      return "SPSA Gradient 1";
    case G::SpsaGradient2:
      return "SPSA Gradient 2";
    case G::SpsaNextLocation:
      return "SPSA Next Location";
    case G::Pso:
      return "PSO";
    case G::NelderAndMead:
      return "Nelder And Mead";
    // Ids skip from 48 to 50 here, so 49 also falls through to the last return.
    case G::LpGenerated:
      return "LP Generated";
    case G::BiSearch:
      return "Bi-Search";
    case G::ElectroMagnetism:
      return "Electro-Magnetism";
    case G::DoeLinear:
      return "DOE Linear";
    case G::DoeNonlinear:
      return "DOE Nonlinear";
    case G::DoeGradient:
      return "DOE Gradient";
    case G::Midpoint:
      return "Midpoint";
    case G::BinaryCm3:
      return "Binary CM3";
    case G::BinaryCm4:
      return "Binary CM4";
    case G::BinaryCm5:
      return "Binary CM5";
    case G::BinaryCm6:
      return "Binary CM6";
    case G::BinaryCm7:
      return "Binary CM7";
    case G::BinaryPopulateRandom:
      return "Binary Populate Random";
    case G::BinaryPopulateHComplement:
      return "Binary Populate h Complement";
    case G::BinaryPopulateSubsetComplement:
      return "Binary Populate Subset Complement";
    case G::BinaryPopulateSingle:
      return "Binary Populate Single";
    case G::Krig:
      return "Krig";
    case G::KrigForHeatmap:
      return "Krig for Heatmap";
    case G::QuadraticCombination:
      return "Quadratic Combination";
    case G::FrontierCombination:
      return "Frontier Combination";
  }
  // The enum's underlying type is fixed, so a cast from any 32-bit integer is a valid value even
  // when no enumerator has it: 0, 29 or 70 match no case and end here. Without this return such a
  // value would run off the end of the function, which is undefined behaviour.
  return "UNKNOWN";
}

// Every non-empty text starts with a slash, so it can be appended straight to a generator's name:
// "Populate" followed by "/Random" reads "Populate/Random".
std::string_view toString(PermutationAlgorithmId id) noexcept {
  using P = PermutationAlgorithmId;
  switch (id) {
    // The empty view has length zero and a null data pointer. Appending it as a view adds nothing,
    // but its data() must not be handed to code that expects a C string.
    case P::None:
      return {};
    case P::ReverseOrder:
      return "/N..1";
    case P::InOrder:
      return "/1..N";
    // This suffix has slashes inside it, as do the "Vote" ones below and some generator names,
    // such as "High/Low Per Variable". Splitting a combined text at a slash therefore does not
    // reliably recover its two parts.
    case P::MixedOrder:
      return "/1/N.2/N-1...";
    case P::Random:
      return "/Random";
    case P::Scramble:
      return "/Scramble";
    case P::Invert:
      return "/Invert";
    case P::Crossover:
      return "/Crossover";
    case P::CenterOfGravity:
      return "/CenterOfGrav";
    case P::Swap:
      return "/Swap";
    case P::VoteLeftToRightPosition:
      return "/Vote LtR/Pos";
    case P::VoteNextUnassigned:
      return "/Vote Nxt/Una";
    case P::VoteLeftToRightUnassigned:
      return "/Vote LtR/Una";
    case P::VoteNextPosition:
      return "/Vote Next/Pos";
    case P::GaCrossOrder1:
      return "/GA Cross Order1";
    case P::GaMutateReverse:
      return "/GA Mutate Rev";
    case P::GaMutateMove:
      return "/GA Mutate Move";
    case P::GaMutateSwap:
      return "/GA Mutate Swap";
    // The cases follow the numeric order of the ids, so this one (1018) stands apart from
    // GaCrossOrder1 (1014), with the three GaMutate operators between them.
    case P::GaCrossOrder2:
      return "/GA Cross Order2";
    case P::Pmx:
      return "/PMX";
    case P::Cycle:
      return "/CYCLE";
    case P::Position:
      return "/POSITION";
  }
  // A value without an enumerator, such as 1000 or 1022, gives the same empty text as None,
  // whereas the generator overload answers "UNKNOWN". A caller that must tell None from a stray
  // value has to compare the id, not the text.
  return {};
}

}  // namespace vantorel
