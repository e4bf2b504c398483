/* Public interface of the Vantorel optimisation engine.
 *
 * Client programs include this header and link libvantorel and libvantorelcore (or load the
 * engine library with global symbols first). The header holds no engine types: the interface
 * library talks to the engine only through its exported text commands.
 *
 * The same header serves C and C++. C programs see the raw text wrappers (VT_ prefix) and the
 * flat C interface (VT prefix); C++ programs see these and the classes VantorelModel,
 * VantorelSolution, VantorelModelChannel and the callback interfaces. */
#ifndef VANTOREL_H
#define VANTOREL_H

#include <pthread.h>

#if defined(VANTOREL_BUILDING_LIBRARY)
#define VANTOREL_API __attribute__((visibility("default")))
#else
#define VANTOREL_API
#endif

#define VANTOREL_VERSION_MAJOR 10
#define VANTOREL_VERSION_MINOR 1

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Raw text wrappers ---------------------------------------------------------------------
 * Each wrapper passes its NUL-terminated request unchanged to the engine command of the same
 * name, holding graal_mutex for that one call, and returns the engine's reply exactly as the
 * engine allocated it. The caller owns the reply and releases it exactly once with VT_free. */

/* Held around every call into the engine; all engine work of the process runs one call at a
 * time. Clients never need to take it. */
VANTOREL_API extern pthread_mutex_t graal_mutex;

VANTOREL_API char* VT_create_model(const char* request);
VANTOREL_API char* VT_delete_model(const char* request);
VANTOREL_API char* VT_create_solution(const char* request);
VANTOREL_API char* VT_submit_solution(const char* request);
VANTOREL_API char* VT_reject_solution(const char* request);
VANTOREL_API char* VT_predict_solution(const char* request);
VANTOREL_API char* VT_add_solution(const char* request);
VANTOREL_API char* VT_get_solution(const char* request);
VANTOREL_API char* VT_get_best_solutions(const char* request);
VANTOREL_API char* VT_get_all_solutions(const char* request);
VANTOREL_API char* VT_add_all_solutions(const char* request);
VANTOREL_API char* VT_get_termination_reason(const char* request);
VANTOREL_API char* VT_set_termination_reason(const char* request);
VANTOREL_API char* VT_get_version_info(void);
/* Releases a reply of any wrapper above. */
VANTOREL_API void VT_free(char* reply);

/* ---- Flat C interface ----------------------------------------------------------------------
 * Handles are opaque. VTCreateModel makes a model that VTDeleteModel releases; every function
 * that returns a VTSolution* (VTCreateSolution, VTGetEmptySolution, VTCopySolution,
 * VTGetBestSolutionsAt, VTGetAllSolutionsAt) makes a new solution that the caller releases with
 * VTDeleteSolution; VTCreateAsyncChannel makes a channel that VTDeleteAsyncChannel releases.
 * A solution or channel must not be used after its model is released (a solution may still be
 * released). Text results belong to the object they come from (or to the library, for the
 * version text) and are never released by the caller. Booleans are ints: 1 true, 0 false. No
 * function lets an exception escape: a failure gives the function's failure value (0, -1, NaN,
 * an empty text or a new invalid solution), and so does a null object pointer (the delete
 * functions then do nothing). When a member throws, "ERROR " and the exception's text become
 * the model's or solution's last error. */
typedef struct VTModel_ VTModel;
typedef struct VTSolution_ VTSolution;
typedef struct VTChannel_ VTChannel;
/* Evaluator and monitor callbacks: nonzero means true (submit / go on). The solution pointer
 * is valid during the call only and must not be deleted by the callback. */
typedef int (*VTCallback)(VTSolution* solution, void* user);

/* A new model; the caller releases it with VTDeleteModel (null only when memory is exhausted). */
VANTOREL_API VTModel* VTCreateModel(void);
/* Releases the model and deletes its engine model. It releases none of the model's solutions
 * and channels: the caller releases its channels before the model, and its solutions before or
 * after (VTDeleteSolution is then the only call a solution may still take). */
VANTOREL_API void VTDeleteModel(VTModel* model);
VANTOREL_API int VTInitialize(VTModel* model);
/* The model's definition text, owned by the model, valid until its next VTDescribe (also the one
 * inside the first initialisation) or its release. */
VANTOREL_API const char* VTDescribe(VTModel* model);
/* The model's last error, owned by the model, valid until its next failure or its release. */
VANTOREL_API const char* VTGetLastError(VTModel* model);
/* The engine's version text, owned by the library, valid for the life of the process. */
VANTOREL_API const char* VTGetVersionInfo(void);

/* Definition calls: 1 when the line was appended or the setting stored, 0 with the model's last
 * error set. Texts and arrays stay the caller's and are only read during the call. */

VANTOREL_API int VTAddContinuousVariable(VTModel* model, const char* name, double lower, double upper);
VANTOREL_API int VTAddIntegerVariable(VTModel* model, const char* name, double lower, double upper);
VANTOREL_API int VTAddDiscreteVariable(VTModel* model, const char* name, double lower, double upper,
                                       double step);
VANTOREL_API int VTAddBinaryVariable(VTModel* model, const char* name);
VANTOREL_API int VTAddDesignVariable(VTModel* model, const char* name, int levels);
VANTOREL_API int VTAddEnumerationVariable(VTModel* model, const char* name, const double* values, int count);
VANTOREL_API int VTAddPermutationVariable(VTModel* model, const char* name, const char** items, int count);
VANTOREL_API int VTAddTupleVariable(VTModel* model, const char* name, const double** tuples, int count,
                                    int size);
VANTOREL_API int VTAddGeolocationVariable(VTModel* model, const char* name, const double** points, int count);
VANTOREL_API int VTAddSelectionVariable(VTModel* model, const char* name, const char** items, int count);
VANTOREL_API int VTAddExchangeableGroup(VTModel* model, const char* name, const char*** groups, int count,
                                        int size);
VANTOREL_API int VTAddVariableExclusiveRange(VTModel* model, const char* name, double lower, double upper);
VANTOREL_API int VTAddOutputVariable(VTModel* model, const char* name);
VANTOREL_API int VTAddExpressionVariable(VTModel* model, const char* name, const char* expression);
VANTOREL_API int VTAddObjective(VTModel* model, const char* name, const char* sense, const char* expression);
VANTOREL_API int VTAddMinimizeObjective(VTModel* model, const char* name, const char* expression);
VANTOREL_API int VTAddMaximizeObjective(VTModel* model, const char* name, const char* expression);
VANTOREL_API int VTAddConstraint(VTModel* model, const char* name, const char* expression);
VANTOREL_API int VTAddSampleMetric(VTModel* model, const char* name, const char* first, const char* second);
VANTOREL_API int VTSetObjectiveGoal(VTModel* model, const char* name, double lower, double upper);
VANTOREL_API int VTSetObjectiveConfidence(VTModel* model, const char* name, int type, int level,
                                          double errorPercentage);
VANTOREL_API int VTSetObjectiveStatistic(VTModel* model, const char* name, int code, double value);
VANTOREL_API int VTSetOutputStatistic(VTModel* model, const char* name, int code, double value);
VANTOREL_API int VTSetReplications(VTModel* model, int minimum, int maximum);
VANTOREL_API int VTSetSerialReplications(VTModel* model);
VANTOREL_API int VTSetRandomSeed(VTModel* model, int seed);
VANTOREL_API int VTStopOnSuccessfulMILP(VTModel* model);
VANTOREL_API int VTSetStopCycles(VTModel* model, int cycles);
VANTOREL_API int VTSetStopImprovement(VTModel* model, double improvement, int iterations);
VANTOREL_API int VTSetStopTime(VTModel* model, int limit);
VANTOREL_API int VTLogSetup(VTModel* model, const char* path);
VANTOREL_API int VTLogSolutions(VTModel* model, const char* path);
VANTOREL_API int VTSetParallelHint(VTModel* model, int count);
VANTOREL_API int VTSetSampleMethod(VTModel* model, int method);
VANTOREL_API int VTSetSampleVariogram(VTModel* model, const char* variogram);
VANTOREL_API int VTSetSampleRDSUniform(VTModel* model, const char* name, int bins, double first,
                                       double second);
VANTOREL_API int VTSetSampleRDSNormal(VTModel* model, const char* name, int bins, double first,
                                      double second);
VANTOREL_API int VTSetSampleRDSLogNormal(VTModel* model, const char* name, int bins, double first,
                                         double second);
VANTOREL_API int VTSetSampleRDSBeta(VTModel* model, const char* name, int bins, double first, double second);
VANTOREL_API int VTSetSampleRDSCauchy(VTModel* model, const char* name, int bins, double first,
                                      double second);
VANTOREL_API int VTSetSampleRDSGamma(VTModel* model, const char* name, int bins, double first, double second);
VANTOREL_API int VTSetSampleRDSWeibull(VTModel* model, const char* name, int bins, double first,
                                       double second);
VANTOREL_API int VTSetSampleRDSPoisson(VTModel* model, const char* name, int bins, double first);
VANTOREL_API int VTSetSampleRDSExponential(VTModel* model, const char* name, int bins, double first);
VANTOREL_API int VTSetSampleRDSChiSquare(VTModel* model, const char* name, int bins, double first);
VANTOREL_API int VTSetSampleRDST(VTModel* model, const char* name, int bins, double first);
VANTOREL_API int VTSetSampleRDSPareto(VTModel* model, const char* name, int bins, double first, double second,
                                      double third, double fourth);
VANTOREL_API int VTSetSampleRDSDiscrete(VTModel* model, const char* name, const double* values, int count);
VANTOREL_API int VTSetSampleRDSParams(VTModel* model, const char* name, const char* distribution,
                                      const double* values, int count);

/* Solutions. VTCreateSolution (the run's next candidate), VTGetEmptySolution and VTCopySolution
 * (a copy of the given solution, which stays the caller's, headed for the model) each return a
 * new solution, valid or not (see VTIsValid), that the caller releases with VTDeleteSolution. */
VANTOREL_API VTSolution* VTCreateSolution(VTModel* model);
VANTOREL_API VTSolution* VTGetEmptySolution(VTModel* model);
VANTOREL_API VTSolution* VTCopySolution(VTModel* model, VTSolution* solution);
VANTOREL_API void VTDeleteSolution(VTSolution* solution);
VANTOREL_API int VTIsValid(VTSolution* solution);
/* NaN when the solution holds no value under the name. */
VANTOREL_API double VTGetValue(VTSolution* solution, const char* name);
VANTOREL_API int VTSetValue(VTSolution* solution, const char* name, double value);
VANTOREL_API int VTGetIteration(VTSolution* solution);
VANTOREL_API int VTGetReplication(VTSolution* solution);
VANTOREL_API int VTGetNumberOfCompletedReplications(VTSolution* solution);
VANTOREL_API int VTIsComplete(VTSolution* solution);
VANTOREL_API int VTIsFeasible(VTSolution* solution);
VANTOREL_API int VTHasMetConfidence(VTSolution* solution);
VANTOREL_API int VTIsEvaluated(VTSolution* solution);
/* The solution's last error, owned by the solution, valid until its next failure or release. */
VANTOREL_API const char* VTGetLastSolutionError(VTSolution* solution);
/* The engine's completed-iteration count afterwards, or -1. */
VANTOREL_API int VTSubmit(VTSolution* solution);
VANTOREL_API int VTReject(VTSolution* solution);
VANTOREL_API int VTAddSuggested(VTSolution* solution);
VANTOREL_API int VTAddEvaluated(VTSolution* solution);
VANTOREL_API int VTAddRequired(VTSolution* solution);
VANTOREL_API int VTPredict(VTSolution* solution);
VANTOREL_API int VTUpdate(VTSolution* solution);

/* VTGetBestSolutions and VTGetAllSolutions fetch a list into the model and return its length;
 * the At functions return a new, independent copy of element i of the last list fetched (it
 * reports VTIsEvaluated 0), or a new invalid solution outside the list; the caller releases it
 * with VTDeleteSolution, which leaves the model's list unchanged. */
VANTOREL_API int VTGetBestSolutions(VTModel* model, int n);
VANTOREL_API VTSolution* VTGetBestSolutionsAt(VTModel* model, int i);
VANTOREL_API int VTGetAllSolutions(VTModel* model);
VANTOREL_API VTSolution* VTGetAllSolutionsAt(VTModel* model, int i);
VANTOREL_API int VTAddAllSolutions(VTModel* model, VTModel* other);

/* Runs until the engine reports n completed iterations; 1 when it got there (a parallel run: 1
 * once the model is initialised; read VTGetTerminationReason afterwards). A null callback means
 * none; user is handed to both callbacks and stays the caller's; the callback adapters are made
 * and released by the call. VTParallelOptimize runs p worker threads over a channel made for the
 * call (a negative p returns 0 and leaves the model untouched but for its last error);
 * VTAsyncOptimize runs over the caller's channel, which it does not release. Each Sample function
 * does what its Optimize twin does. */
VANTOREL_API int VTOptimize(VTModel* model, int n, VTCallback evaluator, VTCallback monitor, void* user);
VANTOREL_API int VTSample(VTModel* model, int n, VTCallback evaluator, VTCallback monitor, void* user);
VANTOREL_API int VTParallelOptimize(VTModel* model, int p, int n, VTCallback evaluator, VTCallback monitor,
                                    void* user);
VANTOREL_API int VTParallelSample(VTModel* model, int p, int n, VTCallback evaluator, VTCallback monitor,
                                  void* user);
VANTOREL_API int VTAsyncOptimize(VTModel* model, VTChannel* channel, int n, VTCallback evaluator,
                                 VTCallback monitor, void* user);
VANTOREL_API int VTAsyncSample(VTModel* model, VTChannel* channel, int n, VTCallback evaluator,
                               VTCallback monitor, void* user);
/* A new channel of p workers for the model (null for a null model or when memory is exhausted);
 * the caller releases it with VTDeleteAsyncChannel before releasing the model. */
VANTOREL_API VTChannel* VTCreateAsyncChannel(VTModel* model, int p);
VANTOREL_API void VTDeleteAsyncChannel(VTChannel* channel);
VANTOREL_API int VTIsAsyncContinue(VTChannel* channel);
VANTOREL_API void VTAsyncInterrupt(VTChannel* channel);
VANTOREL_API int VTGetNumberOfParallel(VTChannel* channel);
VANTOREL_API void VTInterrupt(VTModel* model);
VANTOREL_API void VTContinue(VTModel* model);
VANTOREL_API int VTGetTerminationReason(VTModel* model);
VANTOREL_API int VTGetNumberOfCompletedIterations(VTModel* model);

#ifdef __cplusplus
} /* extern "C" */

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class VantorelModel;
class VantorelSolution;
class VantorelModelChannel;
class IVantorelEvaluator;
class IVantorelMonitor;
struct VantorelAccess;      // the library's own sources reach private members through it
struct VantorelValueNames;  // the library's table of one model's value names

/* The values of one solution by name: the library's own storage behind VantorelSolution's value
 * calls. Its members are defined in the library and not exported; clients use VantorelSolution.
 * A value of a name of the model's table (the names its definition introduced, in the order
 * the engine writes them) sits in that name's slot, any other name's value under its own text;
 * references to values stay valid while the object lives, as more names are set and until its
 * values are replaced. Copies are independent. */
class VantorelSolutionValues {
 public:
  /* Without a table: every value under its own text. */
  VantorelSolutionValues();
  explicit VantorelSolutionValues(std::shared_ptr<const VantorelValueNames> table);
  VantorelSolutionValues(std::initializer_list<std::pair<std::string, double>> values);

  std::size_t size() const;
  std::size_t count(std::string_view name) const;
  /* The value of a name, or null when it is not set. */
  const double* find(std::string_view name) const;
  /* As find, for a NUL-terminated name. */
  const double* findText(const char* name) const;
  /* The value of a name; std::out_of_range when it is not set. */
  double at(std::string_view name) const;
  /* The value of a name, set to 0 first when it is not set. */
  double& operator[](std::string_view name);
  void insert_or_assign(std::string_view name, double value);
  /* As insert_or_assign; the slot after the name's is the first tried for the next name, which
   * finds the names of a text written in the table's order at once. */
  void insertInOrder(std::string_view name, double value, std::uint32_t& nextSlot);
  /* The same names with equal values. */
  bool operator==(const VantorelSolutionValues& other) const;
  /* One line "name value\n" per value (see SolutionText.h). */
  void appendValueLines(std::string& out) const;
  /* The table the values were made with (null for none). */
  const std::shared_ptr<const VantorelValueNames>& names() const;

 private:
  // A slot or another name: the value and its rank, the count of names set when it was first
  // set (0 while a slot is not set).
  using Entry = std::pair<double, std::uint32_t>;
  Entry* entryOf(std::string_view name);
  const Entry* entryOf(std::string_view name) const;
  Entry& entryToSet(std::string_view name, std::uint32_t slot);
  // The entry to set of a name looked up by its text; nextSlot becomes the slot after its own.
  Entry& entryFoundByName(std::string_view name, std::uint32_t& nextSlot);
  const double* otherValue(std::string_view name) const;
  bool namesAreOrderFree() const;
  /* The bytes the lines of order-free names need (kValueLineRoom past each name), or
   * kNotOrderFree when a name is not order-free; and the writing of those lines at w. */
  static constexpr std::size_t kNotOrderFree = ~std::size_t{0};
  std::size_t orderFreeLinesRoom() const;
  char* writeOrderFreeLines(char* w) const;
  friend struct VantorelAccess;

  std::shared_ptr<const VantorelValueNames> table;
  std::vector<Entry> slots;  // empty until a name of the table is set, then one per table name
  std::map<std::string, Entry, std::less<>> others;
  std::uint32_t setCount;
};

/* The cached version text of the engine. Filled once per process, by the first call that
 * receives a non-empty text; later calls return the same pointer without asking the engine. */
class VANTOREL_API Vantorel {
 public:
  static std::string versionInfo;
  static const char* GetVersionInfo();
};

/* One candidate solution of one model: values by name and the engine's status numbers.
 * A solution is used by one thread at a time. It holds a non-owning link to its model and
 * must not be used after the model is destroyed. */
class VANTOREL_API VantorelSolution {
 public:
  explicit VantorelSolution(const VantorelModel& model);
  VantorelSolution(const VantorelModel& model, const char* text);
  /* The copy reports IsEvaluated false and has an empty last error. */
  VantorelSolution(const VantorelSolution& other);
  VantorelSolution(const VantorelModel& model, const VantorelSolution& other);
  VantorelSolution& operator=(const VantorelSolution&) = delete;
  ~VantorelSolution();

  int GetIteration() const;
  int GetReplication() const;
  int GetNumberOfCompletedReplications() const;
  bool IsComplete() const;
  bool IsFeasible() const;
  bool HasMetConfidence() const;
  bool IsEvaluated() const;
  const char* GetLastError() const;

  double GetValue(const char* name) const;
  double operator[](const char* name) const;
  /* Throws std::invalid_argument for a null name or one with white space. */
  double& operator[](const char* name);
  bool SetValue(const char* name, double value);

  bool IsValid() const;
  explicit operator bool() const;

  int Submit();
  int Reject();
  bool AddSuggested();
  bool AddEvaluated();
  bool AddRequired();
  bool Predict();
  bool Update();

 private:
  friend class VantorelModel;
  friend struct VantorelAccess;
  VantorelSolution();  // an invalid solution

  const VantorelModel* model;
  std::string header;
  int iteration;
  int replication;
  int completedReplications;
  bool complete;
  bool feasible;
  bool metConfidence;
  bool evaluated;
  VantorelSolutionValues values;
  std::string lastError;
};

/* The client's handle on one optimisation problem. Definition calls collect the model as
 * lines of model-definition text; Initialize sends it to the engine once. Definition calls,
 * Describe and Initialize on one object must not run concurrently, nor with the calls that
 * initialise the model on first use (CreateSolution, GetEmptySolution, CopySolution,
 * AddAllSolutions and the runs): initialise a model before sharing it between threads. During
 * a parallel run the workers share the model: completedIterations is raised atomically, interrupted is
 * atomic, and lastError is replaced under lastErrorLock. */
class VANTOREL_API VantorelModel {
 public:
  struct VANTOREL_API SampleVariogram {
    static const char* const Matern;
    static const char* const Partition;
    static const char* const Quadratic;
    static const char* const Linear;
    static const char* const Sech;
    static const char* const Tanh;
    static const char* const Gaussian;
    static const char* const Exp;
    static const char* const Pow;
    static const char* const Spherical;
  };

  VantorelModel();
  /* Copies the definition lines only: the copy has no engine model, no taken names and no
   * settings. */
  VantorelModel(const VantorelModel& other);
  VantorelModel& operator=(const VantorelModel&) = delete;
  ~VantorelModel();

  const char* Describe();
  bool Initialize();
  const char* GetLastError() const;

  /* Variables and outputs. */
  bool AddContinuousVariable(const char* name, double lower, double upper);
  bool AddIntegerVariable(const char* name, double lower, double upper);
  bool AddDiscreteVariable(const char* name, double lower, double upper, double step);
  bool AddBinaryVariable(const char* name);
  bool AddDesignVariable(const char* name, int levels);
  bool AddEnumerationVariable(const char* name, const double* values, int count);
  bool AddPermutationVariable(const char* name, const char** items, int count);
  bool AddSelectionVariable(const char* name, const char** items, int count);
  bool AddTupleVariable(const char* name, const double** tuples, int count, int size);
  bool AddGeolocationVariable(const char* name, const double** points, int count);
  bool AddExchangeableGroup(const char* name, const char*** groups, int count, int size);
  bool AddVariableExclusiveRange(const char* name, double lower, double upper);
  bool AddOutputVariable(const char* name);
  bool AddExpressionVariable(const char* name, const char* expression);

  /* Objectives, constraints and sampling. */
  bool AddObjective(const char* name, const char* sense, const char* expression);
  bool AddMinimizeObjective(const char* name, const char* expression);
  bool AddMaximizeObjective(const char* name, const char* expression);
  bool AddConstraint(const char* name, const char* expression);
  bool AddSampleMetric(const char* name, const char* first, const char* second);
  bool SetObjectiveGoal(const char* name, double lower, double upper);
  bool SetObjectiveConfidence(const char* name, int type, int level, double errorPercentage);
  bool SetObjectiveStatistic(const char* name, int code, double value);
  bool SetOutputStatistic(const char* name, int code, double value);
  bool SetSampleRDSParams(const char* name, const char* distribution, const double* values, int count);
  bool SetSampleRDSUniform(const char* name, int bins, double first, double second);
  bool SetSampleRDSNormal(const char* name, int bins, double first, double second);
  bool SetSampleRDSLogNormal(const char* name, int bins, double first, double second);
  bool SetSampleRDSBeta(const char* name, int bins, double first, double second);
  bool SetSampleRDSPoisson(const char* name, int bins, double first);
  bool SetSampleRDSExponential(const char* name, int bins, double first);
  bool SetSampleRDSCauchy(const char* name, int bins, double first, double second);
  bool SetSampleRDSGamma(const char* name, int bins, double first, double second);
  bool SetSampleRDSChiSquare(const char* name, int bins, double first);
  bool SetSampleRDSPareto(const char* name, int bins, double first, double second, double third,
                          double fourth);
  bool SetSampleRDST(const char* name, int bins, double first);
  bool SetSampleRDSWeibull(const char* name, int bins, double first, double second);
  bool SetSampleRDSDiscrete(const char* name, const double* values, int count);

  /* Settings: each replaces the previous value of its kind. */
  bool SetReplications(int minimum, int maximum);
  bool SetReplications(int count);
  bool SetSampleMethod(int method);
  bool SetSampleVariogram(const char* variogram);
  bool SetSerialReplications();
  bool SetRandomSeed(int seed);
  bool StopOnSuccessfulMILP();
  bool SetStopCycles(int cycles);
  bool SetStopImprovement(double improvement, int iterations);
  bool SetStopTime(int limit);
  bool LogSetup(const char* path);
  bool LogSolutions(const char* path);
  bool SetParallelHint(int count);

  /* Solutions. */
  std::vector<VantorelSolution> ParseSol(std::string reply) const;
  VantorelSolution CreateSolution();
  VantorelSolution GetEmptySolution();
  VantorelSolution CopySolution(const VantorelSolution& other);
  bool AddAllSolutions(const VantorelModel& other);
  int GetBestSolutions(int n);
  /* Throws std::out_of_range outside the list of the last GetBestSolutions. */
  VantorelSolution& GetBestSolutionsAt(int i);
  int GetAllSolutions();
  /* Throws std::out_of_range outside the list of the last GetAllSolutions. */
  VantorelSolution& GetAllSolutionsAt(int i);
  int GetNumberOfCompletedIterations() const;
  void SetNumberOfCompletedIterations(int n) const;

  /* Termination control. */
  void SetTerminationReason(int code);
  int GetTerminationReason();
  void Interrupt();
  void Continue();
  VantorelModelChannel CreateAsyncChannel(int p);

  /* Optimisation runs. A serial run returns true when the engine reported n completed
   * iterations. A parallel run returns true once the model is initialised, even when
   * iterations failed: callers read GetTerminationReason, GetNumberOfCompletedIterations and
   * GetLastError afterwards. An exception thrown by a callback leaves Optimize (in a parallel
   * run after every worker has been joined). */
  int InternalOptimizeLoopIteration(const IVantorelEvaluator* evaluator, const IVantorelMonitor* monitor);
  bool Optimize(int n, const IVantorelEvaluator* evaluator, const IVantorelMonitor* monitor);
  bool Optimize(VantorelModelChannel& channel, int n, const IVantorelEvaluator* evaluator,
                const IVantorelMonitor* monitor);
  bool Optimize(int n);
  bool Optimize(int n, const IVantorelEvaluator& evaluator);
  bool Optimize(int n, const IVantorelEvaluator& evaluator, const IVantorelMonitor& monitor);
  bool Optimize(int p, int n);
  bool Optimize(int p, int n, const IVantorelEvaluator& evaluator);
  bool Optimize(int p, int n, const IVantorelEvaluator& evaluator, const IVantorelMonitor& monitor);
  bool Optimize(int p, int n, const IVantorelEvaluator* evaluator, const IVantorelMonitor* monitor);
  bool Optimize(VantorelModelChannel& channel, int n);
  bool Optimize(VantorelModelChannel& channel, int n, const IVantorelEvaluator& evaluator);
  bool Optimize(VantorelModelChannel& channel, int n, const IVantorelEvaluator& evaluator,
                const IVantorelMonitor& monitor);
  /* Each Sample overload does exactly what the Optimize overload with the same arguments
   * does; whether a run samples is set by the model definition. */
  bool Sample(int n);
  bool Sample(int n, const IVantorelEvaluator& evaluator);
  bool Sample(int n, const IVantorelEvaluator& evaluator, const IVantorelMonitor& monitor);
  bool Sample(int p, int n);
  bool Sample(int p, int n, const IVantorelEvaluator& evaluator);
  bool Sample(int p, int n, const IVantorelEvaluator& evaluator, const IVantorelMonitor& monitor);
  bool Sample(VantorelModelChannel& channel, int n);
  bool Sample(VantorelModelChannel& channel, int n, const IVantorelEvaluator& evaluator);
  bool Sample(VantorelModelChannel& channel, int n, const IVantorelEvaluator& evaluator,
              const IVantorelMonitor& monitor);

 private:
  friend class VantorelSolution;
  friend struct VantorelAccess;

  std::string engineModelId;
  std::unordered_set<std::string> names;
  // The names of the variables and outputs, in the order of their definitions; set by
  // Initialize and shared by the solutions made afterwards.
  std::shared_ptr<const VantorelValueNames> valueNames;
  std::vector<std::string> variableLines;
  std::vector<std::string> outputLines;
  std::vector<std::string> constraintLines;
  std::vector<std::string> objectiveLines;
  std::string replicationRange;
  int sampleMethod;
  std::string variogramName;
  std::string serialReplicationsLine;
  std::string randomSeedLine;
  std::string stopMilpLine;
  std::string stopCyclesLine;
  std::string stopImprovementLine;
  std::string stopTimeLine;
  std::string logSetupPath;
  std::string logSolutionsPath;
  std::string parallelHintLine;
  std::string lastError;
  mutable std::mutex lastErrorLock;
  std::string description;
  bool initAttempted;
  // Atomic: Interrupt and Continue may read it on another thread while a run's Initialize sets it
  // (engineModelId is written before it).
  std::atomic<bool> initialized;
  std::atomic<bool> interrupted;
  mutable std::atomic<int> completedIterations;
  std::vector<VantorelSolution> bestSolutions;
  std::vector<VantorelSolution> allSolutions;
};

/* The handle of one parallel run. Copies are independent: a copy starts with the flag's value
 * at the time of copying. A channel must not outlive its model. It has no lock: the workers of
 * its run and any other thread share it through the atomic interrupted flag alone. */
class VANTOREL_API VantorelModelChannel {
 public:
  VantorelModelChannel(VantorelModel& model, int p);
  VantorelModelChannel(const VantorelModelChannel& other);
  VantorelModelChannel& operator=(const VantorelModelChannel&) = delete;

  bool Continue() const;
  void Interrupt();
  int GetNumberOfParallel() const;

 private:
  friend struct VantorelAccess;
  VantorelModel* model;
  std::atomic<bool> interrupted;
  int numberOfParallel;
};

/* The client's evaluator: computes the outputs of a solution (SetValue) and returns true to
 * submit it, false to reject it. In a parallel run it is called from every worker at once. */
class VANTOREL_API IVantorelEvaluator {
 public:
  virtual bool operator()(VantorelSolution& solution) const = 0;
  virtual ~IVantorelEvaluator();
};

/* The client's monitor: looks at a submitted or rejected solution and returns false to stop
 * the run. In a parallel run it is called from every worker at once. */
class VANTOREL_API IVantorelMonitor {
 public:
  virtual bool operator()(VantorelSolution& solution) const = 0;
  virtual ~IVantorelMonitor();
};

/* Adapters of C callbacks: operator() passes the solution (as a VTSolution*) and the user
 * pointer, and returns true when the callback returns anything but 0. */
class VANTOREL_API CEvaluator : public IVantorelEvaluator {
 public:
  CEvaluator(VTCallback callback, void* user);
  bool operator()(VantorelSolution& solution) const override;
  ~CEvaluator() override;

 private:
  VTCallback callback;
  void* user;
};

class VANTOREL_API CMonitor : public IVantorelMonitor {
 public:
  CMonitor(VTCallback callback, void* user);
  bool operator()(VantorelSolution& solution) const override;
  ~CMonitor() override;

 private:
  VTCallback callback;
  void* user;
};

#endif /* __cplusplus */

#endif /* VANTOREL_H */
