// The flat C interface: every VT function of the public header. Each one translates between C
// and the C++ objects and calls one member: handles are the objects themselves (a VTModel* is a
// VantorelModel*, a VTSolution* a VantorelSolution*, a VTChannel* a VantorelModelChannel*),
// booleans become 1 and 0, C callbacks are wrapped in CEvaluator and CMonitor for the length of
// the call.
//
// No exception leaves a function here. A null object pointer gives the function's failure value
// without touching anything (the delete functions do nothing). When a member throws, the
// function returns its failure value and, where the object has a last error, the exception's
// text preceded by "ERROR " becomes that object's last error, so a C caller can read why.
// Failure values: 0 for ints that stand for a bool or a count, -1 from VTSubmit and VTReject, NaN
// from VTGetValue, an empty text for texts, and a new invalid solution from the functions that
// create solutions (null only when not even that can be allocated).
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "VantorelAccess.h"
#include "vantorel.h"

namespace {

// Has static storage, so a text returned on failure stays readable after the call and after its
// object is deleted, and must not be freed.
const char kEmptyText[] = "";

// The handle types are only names for C. A cast back is valid only for a pointer that asHandle or
// a create function made from the same C++ type; null stays null, so the check can wait for
// onObject.
VantorelModel* asModel(VTModel* handle) {
  return reinterpret_cast<VantorelModel*>(handle);
}
VantorelSolution* asSolution(VTSolution* handle) {
  return reinterpret_cast<VantorelSolution*>(handle);
}
VantorelModelChannel* asChannel(VTChannel* handle) {
  return reinterpret_cast<VantorelModelChannel*>(handle);
}
VTSolution* asHandle(VantorelSolution* solution) {
  return reinterpret_cast<VTSolution*>(solution);
}

int flag(bool value) {
  return value ? 1 : 0;
}

// The text of the exception being handled; call only inside a catch block.
std::string currentExceptionText() {
  try {
    // Throwing again is how the type of the current exception is recovered here. With no exception
    // being handled, this statement would call std::terminate.
    throw;
  } catch (const std::exception& e) {
    // An exception whose what() is "bad index" gives "ERROR bad index".
    return std::string("ERROR ") + e.what();
  } catch (...) {
    // Reached for thrown objects that do not derive from std::exception and so have no text to
    // read.
    return "ERROR unknown exception";
  }
}

// Records the exception being handled as the object's last error; gives up quietly when even
// that fails (memory exhaustion). A channel has no last error of its own.
template <typename Object>
void noteFailure(Object& object) noexcept {
  // Building the text and storing it can both throw. In a noexcept function that would end the
  // process, so a second failure is dropped and the previous last error may remain.
  try {
    VantorelAccess::setLastError(object, currentExceptionText());
  } catch (...) {
  }
}
// A plain function is preferred to the template for a channel argument. Without this overload
// onObject would not compile for channels, since setLastError takes only a model or a solution.
void noteFailure(VantorelModelChannel&) noexcept {}

// Calls call(*object) and returns its result; a null object or a throwing member gives failure.
template <typename Object, typename Result, typename Call>
Result onObject(Object* object, Result failure, Call&& call) noexcept {
  // The null test must come before call(*object), which forms a reference. A null handle leaves no
  // last error, because there is no object to hold one.
  if (object == nullptr) return failure;
  try {
    return call(*object);
  } catch (...) {
    // Must stay inside the catch block: noteFailure reads the text by throwing the current
    // exception again. The return of the failure value below then serves this path only.
    noteFailure(*object);
  }
  return failure;
}

// Result is deduced from the failure argument, and what the member returns is converted to it: a 0
// makes it int, a quiet NaN double, and kEmptyText decays to const char*. A failure value of the
// wrong type would quietly convert the real results as well.
template <typename Result, typename Call>
Result onModel(VTModel* handle, Result failure, Call&& call) noexcept {
  return onObject(asModel(handle), failure, std::forward<Call>(call));
}

template <typename Result, typename Call>
Result onSolution(VTSolution* handle, Result failure, Call&& call) noexcept {
  return onObject(asSolution(handle), failure, std::forward<Call>(call));
}

// A failure on a channel shows only in the returned value, as its text is discarded.
template <typename Result, typename Call>
Result onChannel(VTChannel* handle, Result failure, Call&& call) noexcept {
  return onObject(asChannel(handle), failure, std::forward<Call>(call));
}

// Definition calls and the other members that answer a bool.
template <typename Call>
int modelFlag(VTModel* handle, Call&& call) noexcept {
  // A member that answers false and one that throws both give 0. When it threw, the text is in the
  // model's last error.
  return onModel(handle, 0, [&](VantorelModel& model) { return flag(call(model)); });
}

template <typename Call>
int solutionFlag(VTSolution* handle, Call&& call) noexcept {
  return onSolution(handle, 0, [&](VantorelSolution& solution) { return flag(call(solution)); });
}

// The last resort of the functions that create solutions. Its own failure is not recorded
// anywhere, so null is the only sign of it.
VTSolution* newInvalidSolution() noexcept {
  try {
    return asHandle(VantorelAccess::newInvalidSolution());
  } catch (...) {
    return nullptr;
  }
}

// The functions that make a solution: call returns the new heap object; a null model or a
// throwing member gives a new invalid solution instead.
template <typename Call>
VTSolution* newSolution(VTModel* handle, Call&& call) noexcept {
  // The cast is needed because a bare nullptr would make Result std::nullptr_t, which cannot carry
  // the new handle. If the member throws, its text goes to the model and not to the invalid
  // solution returned in its place.
  VTSolution* made = onModel(handle, static_cast<VTSolution*>(nullptr),
                             [&](VantorelModel& model) { return asHandle(call(model)); });
  // A plain new expression throws rather than returning null, so null here means that onModel
  // failed.
  return made != nullptr ? made : newInvalidSolution();
}

// The run functions: the adapters of the C callbacks live for the call only; a null callback
// stays none.
template <typename Run>
int runWithCallbacks(VTModel* handle, VTCallback evaluator, VTCallback monitor, void* user,
                     Run&& run) noexcept {
  // The adapters are locals of this lambda, so they outlive the run and are destroyed before
  // onObject's catch block handles an exception from it. Both get the same user pointer.
  return onModel(handle, 0, [&](VantorelModel& model) {
    // An empty optional stands for an absent callback and needs no heap memory for a present one.
    std::optional<CEvaluator> evaluatorAdapter;
    std::optional<CMonitor> monitorAdapter;
    if (evaluator != nullptr) evaluatorAdapter.emplace(evaluator, user);
    if (monitor != nullptr) monitorAdapter.emplace(monitor, user);
    // &* turns a filled optional into a pointer to its adapter. The run gets a null pointer for an
    // empty one, so each callback can be left out independently of the other.
    return flag(run(model, evaluatorAdapter ? &*evaluatorAdapter : nullptr,
                    monitorAdapter ? &*monitorAdapter : nullptr));
  });
}

// A parallel run with a negative number of workers is refused before it touches the model (the
// member would first add the hint to the definition and initialise the model).
bool refuseNegativeWorkers(VTModel* handle, int workers) noexcept {
  // Zero passes this test and is left to the member; only numbers below zero are refused.
  if (workers >= 0) return false;
  // onModel is used for its null test and its catch, and its result is ignored. A null model is
  // therefore refused too, though with no text recorded.
  onModel(handle, 0, [](VantorelModel& model) {
    VantorelAccess::setLastError(model, "ERROR negative number of parallel workers");
    return 0;
  });
  return true;
}

int serialRun(VTModel* model, int n, VTCallback evaluator, VTCallback monitor, void* user) noexcept {
  return runWithCallbacks(model, evaluator, monitor, user,
                          [&](VantorelModel& m, const IVantorelEvaluator* e, const IVantorelMonitor* o) {
                            // The number of arguments chooses the overload: three for a serial
                            // run, four for a run with workers or a channel.
                            return m.Optimize(n, e, o);
                          });
}

int parallelRun(VTModel* model, int p, int n, VTCallback evaluator, VTCallback monitor, void* user) noexcept {
  if (refuseNegativeWorkers(model, p)) return 0;
  return runWithCallbacks(model, evaluator, monitor, user,
                          [&](VantorelModel& m, const IVantorelEvaluator* e, const IVantorelMonitor* o) {
                            // Workers come first and n second. Both are ints, so exchanging them
                            // would compile without a word.
                            return m.Optimize(p, n, e, o);
                          });
}

int channelRun(VTModel* model, VTChannel* handle, int n, VTCallback evaluator, VTCallback monitor,
               void* user) noexcept {
  VantorelModelChannel* channel = asChannel(handle);
  // Both handles are tested here because the next line uses the channel before onModel is reached.
  // A null channel gives 0 and leaves the model's last error untouched.
  if (model == nullptr || channel == nullptr) return 0;
  if (refuseNegativeWorkers(model, channel->GetNumberOfParallel())) return 0;
  return runWithCallbacks(model, evaluator, monitor, user,
                          [&](VantorelModel& m, const IVantorelEvaluator* e, const IVantorelMonitor* o) {
                            // The run goes through onModel, so an exception during it is recorded
                            // on the model although the channel itself keeps no error. The channel
                            // is only borrowed and still has to be deleted by the caller.
                            return m.Optimize(*channel, n, e, o);
                          });
}

}  // namespace

extern "C" {

// ---- Model life cycle and definition text ------------------------------------------------------

VTModel* VTCreateModel(void) {
  // There is no object yet to go through onModel or to hold an error, so the function has its own
  // try block and null is all the caller learns.
  try {
    return reinterpret_cast<VTModel*>(new VantorelModel());
  } catch (...) {
    return nullptr;
  }
}

void VTDeleteModel(VTModel* model) {
  // The cast back to the C++ type is what makes the destructor run. Deleting null does nothing,
  // but the handle must not be used again afterwards.
  delete asModel(model);
}

int VTInitialize(VTModel* model) {
  return modelFlag(model, [](VantorelModel& m) { return m.Initialize(); });
}

const char* VTDescribe(VTModel* model) {
  // The member's pointer is handed on without a copy, so the text lives only as long as the member
  // keeps it.
  return onModel(model, kEmptyText, [](VantorelModel& m) { return m.Describe(); });
}

const char* VTGetLastError(VTModel* model) {
  return onModel(model, kEmptyText, [](VantorelModel& m) { return m.GetLastError(); });
}

const char* VTGetVersionInfo(void) {
  try {
    // Needs no model, so the exception guard is written out here and a failure is not recorded.
    return Vantorel::GetVersionInfo();
  } catch (...) {
    return kEmptyText;
  }
}

// ---- Definition calls ------------------------------------------------------------------------

int VTAddContinuousVariable(VTModel* model, const char* name, double lower, double upper) {
  // The arguments are passed on unchecked, a null name included, so what becomes of them is up to
  // the member. Capturing by reference suffices here and in the calls below, because the lambda
  // has finished before the function returns.
  return modelFlag(model, [&](VantorelModel& m) { return m.AddContinuousVariable(name, lower, upper); });
}

int VTAddIntegerVariable(VTModel* model, const char* name, double lower, double upper) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddIntegerVariable(name, lower, upper); });
}

int VTAddDiscreteVariable(VTModel* model, const char* name, double lower, double upper, double step) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddDiscreteVariable(name, lower, upper, step); });
}

int VTAddBinaryVariable(VTModel* model, const char* name) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddBinaryVariable(name); });
}

int VTAddDesignVariable(VTModel* model, const char* name, int levels) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddDesignVariable(name, levels); });
}

// A C array carries no length, so count must be the number of readable elements in values; nothing
// here can check it. The same holds for the other calls that take an array and a count.
int VTAddEnumerationVariable(VTModel* model, const char* name, const double* values, int count) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddEnumerationVariable(name, values, count); });
}

int VTAddPermutationVariable(VTModel* model, const char* name, const char** items, int count) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddPermutationVariable(name, items, count); });
}

// tuples points to row pointers and not to one flat block of doubles. count and size are passed on
// in this order, and the compiler would not notice an exchange.
int VTAddTupleVariable(VTModel* model, const char* name, const double** tuples, int count, int size) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddTupleVariable(name, tuples, count, size); });
}

int VTAddGeolocationVariable(VTModel* model, const char* name, const double** points, int count) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddGeolocationVariable(name, points, count); });
}

int VTAddSelectionVariable(VTModel* model, const char* name, const char** items, int count) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddSelectionVariable(name, items, count); });
}

int VTAddExchangeableGroup(VTModel* model, const char* name, const char*** groups, int count, int size) {
  return modelFlag(model,
                   [&](VantorelModel& m) { return m.AddExchangeableGroup(name, groups, count, size); });
}

int VTAddVariableExclusiveRange(VTModel* model, const char* name, double lower, double upper) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddVariableExclusiveRange(name, lower, upper); });
}

int VTAddOutputVariable(VTModel* model, const char* name) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddOutputVariable(name); });
}

int VTAddExpressionVariable(VTModel* model, const char* name, const char* expression) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddExpressionVariable(name, expression); });
}

int VTAddObjective(VTModel* model, const char* name, const char* sense, const char* expression) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddObjective(name, sense, expression); });
}

int VTAddMinimizeObjective(VTModel* model, const char* name, const char* expression) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddMinimizeObjective(name, expression); });
}

int VTAddMaximizeObjective(VTModel* model, const char* name, const char* expression) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddMaximizeObjective(name, expression); });
}

int VTAddConstraint(VTModel* model, const char* name, const char* expression) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddConstraint(name, expression); });
}

int VTAddSampleMetric(VTModel* model, const char* name, const char* first, const char* second) {
  return modelFlag(model, [&](VantorelModel& m) { return m.AddSampleMetric(name, first, second); });
}

int VTSetObjectiveGoal(VTModel* model, const char* name, double lower, double upper) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetObjectiveGoal(name, lower, upper); });
}

int VTSetObjectiveConfidence(VTModel* model, const char* name, int type, int level, double errorPercentage) {
  // type and level are both plain ints passed by position, so they have to keep the order of the
  // member's parameters.
  return modelFlag(
      model, [&](VantorelModel& m) { return m.SetObjectiveConfidence(name, type, level, errorPercentage); });
}

int VTSetObjectiveStatistic(VTModel* model, const char* name, int code, double value) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetObjectiveStatistic(name, code, value); });
}

int VTSetOutputStatistic(VTModel* model, const char* name, int code, double value) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetOutputStatistic(name, code, value); });
}

int VTSetReplications(VTModel* model, int minimum, int maximum) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetReplications(minimum, maximum); });
}

int VTSetSerialReplications(VTModel* model) {
  return modelFlag(model, [](VantorelModel& m) { return m.SetSerialReplications(); });
}

int VTSetRandomSeed(VTModel* model, int seed) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetRandomSeed(seed); });
}

int VTStopOnSuccessfulMILP(VTModel* model) {
  return modelFlag(model, [](VantorelModel& m) { return m.StopOnSuccessfulMILP(); });
}

int VTSetStopCycles(VTModel* model, int cycles) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetStopCycles(cycles); });
}

int VTSetStopImprovement(VTModel* model, double improvement, int iterations) {
  // The double comes before the int. An exchanged pair would still compile through implicit
  // conversion, with the fraction of the improvement cut off.
  return modelFlag(model, [&](VantorelModel& m) { return m.SetStopImprovement(improvement, iterations); });
}

int VTSetStopTime(VTModel* model, int limit) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetStopTime(limit); });
}

int VTLogSetup(VTModel* model, const char* path) {
  return modelFlag(model, [&](VantorelModel& m) { return m.LogSetup(path); });
}

int VTLogSolutions(VTModel* model, const char* path) {
  return modelFlag(model, [&](VantorelModel& m) { return m.LogSolutions(path); });
}

int VTSetParallelHint(VTModel* model, int count) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetParallelHint(count); });
}

int VTSetSampleMethod(VTModel* model, int method) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetSampleMethod(method); });
}

int VTSetSampleVariogram(VTModel* model, const char* variogram) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetSampleVariogram(variogram); });
}

int VTSetSampleRDSUniform(VTModel* model, const char* name, int bins, double first, double second) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetSampleRDSUniform(name, bins, first, second); });
}

int VTSetSampleRDSNormal(VTModel* model, const char* name, int bins, double first, double second) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetSampleRDSNormal(name, bins, first, second); });
}

int VTSetSampleRDSLogNormal(VTModel* model, const char* name, int bins, double first, double second) {
  return modelFlag(model,
                   [&](VantorelModel& m) { return m.SetSampleRDSLogNormal(name, bins, first, second); });
}

int VTSetSampleRDSBeta(VTModel* model, const char* name, int bins, double first, double second) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetSampleRDSBeta(name, bins, first, second); });
}

int VTSetSampleRDSCauchy(VTModel* model, const char* name, int bins, double first, double second) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetSampleRDSCauchy(name, bins, first, second); });
}

int VTSetSampleRDSGamma(VTModel* model, const char* name, int bins, double first, double second) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetSampleRDSGamma(name, bins, first, second); });
}

int VTSetSampleRDSWeibull(VTModel* model, const char* name, int bins, double first, double second) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetSampleRDSWeibull(name, bins, first, second); });
}

int VTSetSampleRDSPoisson(VTModel* model, const char* name, int bins, double first) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetSampleRDSPoisson(name, bins, first); });
}

int VTSetSampleRDSExponential(VTModel* model, const char* name, int bins, double first) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetSampleRDSExponential(name, bins, first); });
}

int VTSetSampleRDSChiSquare(VTModel* model, const char* name, int bins, double first) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetSampleRDSChiSquare(name, bins, first); });
}

int VTSetSampleRDST(VTModel* model, const char* name, int bins, double first) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetSampleRDST(name, bins, first); });
}

int VTSetSampleRDSPareto(VTModel* model, const char* name, int bins, double first, double second,
                         double third, double fourth) {
  return modelFlag(model, [&](VantorelModel& m) {
    // The four parameters all have the same type, so their position alone tells them apart.
    return m.SetSampleRDSPareto(name, bins, first, second, third, fourth);
  });
}

int VTSetSampleRDSDiscrete(VTModel* model, const char* name, const double* values, int count) {
  return modelFlag(model, [&](VantorelModel& m) { return m.SetSampleRDSDiscrete(name, values, count); });
}

int VTSetSampleRDSParams(VTModel* model, const char* name, const char* distribution, const double* values,
                         int count) {
  // Both name and distribution are texts, and only their order separates them.
  return modelFlag(model,
                   [&](VantorelModel& m) { return m.SetSampleRDSParams(name, distribution, values, count); });
}

// ---- Solutions ---------------------------------------------------------------------------------

// The members return their solution by value; building it in the new expression constructs the
// heap object in place (no copy), so a created solution keeps the engine's evaluated flag.
VTSolution* VTCreateSolution(VTModel* model) {
  // The caller owns the result and gives it back through VTDeleteSolution, even when it is the
  // invalid one. Since a failure normally yields an object and not null, VTIsValid is the test to
  // make.
  return newSolution(model, [](VantorelModel& m) { return new VantorelSolution(m.CreateSolution()); });
}

VTSolution* VTGetEmptySolution(VTModel* model) {
  return newSolution(model, [](VantorelModel& m) { return new VantorelSolution(m.GetEmptySolution()); });
}

VTSolution* VTCopySolution(VTModel* model, VTSolution* solution) {
  return newSolution(model, [&](VantorelModel& m) {
    // The source is tested inside the lambda because it is dereferenced on the next line. With a
    // valid model and a null source the caller gets an invalid solution, and no last error is set.
    if (solution == nullptr) return VantorelAccess::newInvalidSolution();
    return new VantorelSolution(m.CopySolution(*asSolution(solution)));
  });
}

void VTDeleteSolution(VTSolution* solution) {
  delete asSolution(solution);
}

int VTIsValid(VTSolution* solution) {
  // flag takes a bool, so the solution is converted explicitly. A null handle and an invalid
  // solution both answer 0.
  return solutionFlag(solution, [](VantorelSolution& s) { return static_cast<bool>(s); });
}

double VTGetValue(VTSolution* solution, const char* name) {
  // NaN compares unequal to everything, itself included, so a caller has to detect it with isnan.
  // It cannot be told from a stored value that is itself NaN.
  return onSolution(solution, std::numeric_limits<double>::quiet_NaN(),
                    [&](VantorelSolution& s) { return s.GetValue(name); });
}

int VTSetValue(VTSolution* solution, const char* name, double value) {
  return solutionFlag(solution, [&](VantorelSolution& s) { return s.SetValue(name, value); });
}

int VTGetIteration(VTSolution* solution) {
  // 0 is also the failure value here and for the two counters below, so it does not by itself show
  // that the solution could be read.
  return onSolution(solution, 0, [](VantorelSolution& s) { return s.GetIteration(); });
}

int VTGetReplication(VTSolution* solution) {
  return onSolution(solution, 0, [](VantorelSolution& s) { return s.GetReplication(); });
}

int VTGetNumberOfCompletedReplications(VTSolution* solution) {
  return onSolution(solution, 0, [](VantorelSolution& s) { return s.GetNumberOfCompletedReplications(); });
}

int VTIsComplete(VTSolution* solution) {
  return solutionFlag(solution, [](VantorelSolution& s) { return s.IsComplete(); });
}

int VTIsFeasible(VTSolution* solution) {
  return solutionFlag(solution, [](VantorelSolution& s) { return s.IsFeasible(); });
}

int VTHasMetConfidence(VTSolution* solution) {
  return solutionFlag(solution, [](VantorelSolution& s) { return s.HasMetConfidence(); });
}

int VTIsEvaluated(VTSolution* solution) {
  return solutionFlag(solution, [](VantorelSolution& s) { return s.IsEvaluated(); });
}

const char* VTGetLastSolutionError(VTSolution* solution) {
  // Errors of calls on a solution are kept in that solution, while those met in creating one are
  // kept in the model and read with VTGetLastError.
  return onSolution(solution, kEmptyText, [](VantorelSolution& s) { return s.GetLastError(); });
}

int VTSubmit(VTSolution* solution) {
  // The member's int is returned as it is, not reduced to 1 or 0, and -1 keeps a null handle or an
  // exception apart from a result of 0.
  return onSolution(solution, -1, [](VantorelSolution& s) { return s.Submit(); });
}

int VTReject(VTSolution* solution) {
  return onSolution(solution, -1, [](VantorelSolution& s) { return s.Reject(); });
}

int VTAddSuggested(VTSolution* solution) {
  return solutionFlag(solution, [](VantorelSolution& s) { return s.AddSuggested(); });
}

int VTAddEvaluated(VTSolution* solution) {
  return solutionFlag(solution, [](VantorelSolution& s) { return s.AddEvaluated(); });
}

int VTAddRequired(VTSolution* solution) {
  return solutionFlag(solution, [](VantorelSolution& s) { return s.AddRequired(); });
}

int VTPredict(VTSolution* solution) {
  return solutionFlag(solution, [](VantorelSolution& s) { return s.Predict(); });
}

int VTUpdate(VTSolution* solution) {
  return solutionFlag(solution, [](VantorelSolution& s) { return s.Update(); });
}

// ---- Lists of the model ------------------------------------------------------------------------

int VTGetBestSolutions(VTModel* model, int n) {
  // The member's number is passed through unchanged, so 0 can mean an empty list as well as a
  // failure.
  return onModel(model, 0, [&](VantorelModel& m) { return m.GetBestSolutions(n); });
}

// A heap copy made by the copy constructor, so it reports IsEvaluated false; outside the list the
// accessor throws std::out_of_range and the caller gets a new invalid solution.
VTSolution* VTGetBestSolutionsAt(VTModel* model, int i) {
  return newSolution(model, [&](VantorelModel& m) { return new VantorelSolution(m.GetBestSolutionsAt(i)); });
}

int VTGetAllSolutions(VTModel* model) {
  return onModel(model, 0, [](VantorelModel& m) { return m.GetAllSolutions(); });
}

VTSolution* VTGetAllSolutionsAt(VTModel* model, int i) {
  // The accessor's solution is copied to the heap, so the handle is the caller's to delete,
  // separately from the model's list.
  return newSolution(model, [&](VantorelModel& m) { return new VantorelSolution(m.GetAllSolutionsAt(i)); });
}

int VTAddAllSolutions(VTModel* model, VTModel* other) {
  // onModel guards only the first model, so the second is tested before it is dereferenced. An
  // exception is recorded on model and not on other.
  if (other == nullptr) return 0;
  return modelFlag(model, [&](VantorelModel& m) { return m.AddAllSolutions(*asModel(other)); });
}

// ---- Runs, channels and termination ------------------------------------------------------------

// A sampling run is the same call as an optimisation run; the model definition decides which
// one the engine makes.
int VTOptimize(VTModel* model, int n, VTCallback evaluator, VTCallback monitor, void* user) {
  return serialRun(model, n, evaluator, monitor, user);
}

int VTSample(VTModel* model, int n, VTCallback evaluator, VTCallback monitor, void* user) {
  return serialRun(model, n, evaluator, monitor, user);
}

int VTParallelOptimize(VTModel* model, int p, int n, VTCallback evaluator, VTCallback monitor, void* user) {
  return parallelRun(model, p, n, evaluator, monitor, user);
}

int VTParallelSample(VTModel* model, int p, int n, VTCallback evaluator, VTCallback monitor, void* user) {
  return parallelRun(model, p, n, evaluator, monitor, user);
}

int VTAsyncOptimize(VTModel* model, VTChannel* channel, int n, VTCallback evaluator, VTCallback monitor,
                    void* user) {
  return channelRun(model, channel, n, evaluator, monitor, user);
}

int VTAsyncSample(VTModel* model, VTChannel* channel, int n, VTCallback evaluator, VTCallback monitor,
                  void* user) {
  return channelRun(model, channel, n, evaluator, monitor, user);
}

VTChannel* VTCreateAsyncChannel(VTModel* model, int p) {
  // A failure gives null, and its text is in the model's last error. p is not tested here:
  // channelRun tests the number that the channel reports when a run starts.
  return onModel(model, static_cast<VTChannel*>(nullptr), [&](VantorelModel& m) {
    return reinterpret_cast<VTChannel*>(new VantorelModelChannel(m, p));
  });
}

void VTDeleteAsyncChannel(VTChannel* channel) {
  delete asChannel(channel);
}

int VTIsAsyncContinue(VTChannel* channel) {
  // 0 stands both for an answer of false and for a null channel or an exception, so a loop that
  // runs while this is nonzero ends in all of these cases.
  return onChannel(channel, 0, [](VantorelModelChannel& c) { return flag(c.Continue()); });
}

void VTAsyncInterrupt(VTChannel* channel) {
  // onObject needs a value to return, so the lambda around a void member returns a 0 that is then
  // dropped. The caller gets no sign of a null channel or of an exception.
  onChannel(channel, 0, [](VantorelModelChannel& c) {
    c.Interrupt();
    return 0;
  });
}

int VTGetNumberOfParallel(VTChannel* channel) {
  return onChannel(channel, 0, [](VantorelModelChannel& c) { return c.GetNumberOfParallel(); });
}

void VTInterrupt(VTModel* model) {
  // As nothing is returned, an exception from the member shows only in the model's last error.
  // VTContinue below behaves in the same way.
  onModel(model, 0, [](VantorelModel& m) {
    m.Interrupt();
    return 0;
  });
}

void VTContinue(VTModel* model) {
  onModel(model, 0, [](VantorelModel& m) {
    m.Continue();
    return 0;
  });
}

int VTGetTerminationReason(VTModel* model) {
  // The member's code is passed on unchanged. A null model or an exception also gives 0, so the
  // last error is where an exception can be told from a real code of 0.
  return onModel(model, 0, [](VantorelModel& m) { return m.GetTerminationReason(); });
}

int VTGetNumberOfCompletedIterations(VTModel* model) {
  return onModel(model, 0, [](VantorelModel& m) { return m.GetNumberOfCompletedIterations(); });
}

}  // extern "C"
