// The optimisation loops of the interface library: one iteration, the serial and the parallel
// run with their forwarding overloads, the model's control of the engine's termination code,
// the channel of a parallel run and the adapters of C callbacks.
//
// Threads of a parallel run: the thread that calls Optimize starts the workers and joins every
// one of them before it returns or throws. The workers share the model, the channel and the
// client's callbacks and hold no lock of this library while a callback runs. What they write on
// the model is guarded where it lives: completedIterations is raised atomically, the model's and
// the channel's interrupted flags are atomic, lastError is replaced under lastErrorLock, and the
// engine calls themselves are serialised by graal_mutex inside the raw wrappers. The first
// exception a worker catches is kept under the run's own mutex, which is a leaf lock: nothing
// else is locked while it is held.
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "EngineCall.h"
#include "SolutionText.h"
#include "VantorelAccess.h"
#include "vantorel.h"

namespace {

// Termination codes this library sends to the engine.
enum class ClientTerminationCode : int {
  Running = 1,         // also clears the engine's stop flags, so that candidates come again
  IterationLimit = 6,  // the requested iterations are done
  Stopped = 8,         // an interrupt, or a monitor that returned false
};

// The first exception thrown on any worker of one parallel run; the run rethrows it once every
// worker has been joined. Guarded by its own mutex (a leaf lock).
class FirstWorkerFailure {
 public:
  void record(std::exception_ptr failure) {
    std::scoped_lock guard(lock);
    if (!first) first = std::move(failure);
  }
  // Called by the joining thread only, after every worker has ended.
  void rethrowIfAny() {
    std::scoped_lock guard(lock);
    if (first) std::rethrow_exception(first);
  }

 private:
  std::mutex lock;
  std::exception_ptr first;
};

// Interrupts the channel, swallowing a failure of the model's engine call: the channel's own
// flag is set before the model is told, so every worker ends at its next iteration all the same.
void interruptChannel(VantorelModelChannel& channel) noexcept {
  try {
    channel.Interrupt();
  } catch (...) {
  }
}

// The body of one worker: iterations until the channel is interrupted or the count this worker
// got back from its own last iteration reaches n. A failing iteration, or a callback that
// throws, interrupts the channel (and so the model) and ends the worker; the exception goes to
// the joining thread, never out of the thread's body.
void runWorker(VantorelModel& model, VantorelModelChannel& channel, int n,
               const IVantorelEvaluator* evaluator, const IVantorelMonitor* monitor,
               FirstWorkerFailure& failure) {
  try {
    int count = 0;
    while (channel.Continue() && count < n) {
      count = model.InternalOptimizeLoopIteration(evaluator, monitor);
      if (count < 0) {
        channel.Interrupt();
        return;
      }
    }
  } catch (...) {
    failure.record(std::current_exception());
    interruptChannel(channel);
  }
}

// Joins every worker that was started.
void joinAll(std::vector<std::thread>& workers) {
  for (std::thread& worker : workers) {
    if (worker.joinable()) worker.join();
  }
}

// The answer of a C callback on a solution; a null callback answers yes.
bool callC(VTCallback callback, void* user, VantorelSolution& solution) {
  if (!callback) return true;
  return callback(reinterpret_cast<VTSolution*>(&solution), user) != 0;
}

}  // namespace

// ---- Callback interfaces and the adapters of C callbacks

IVantorelEvaluator::~IVantorelEvaluator() = default;
IVantorelMonitor::~IVantorelMonitor() = default;

CEvaluator::CEvaluator(VTCallback callback, void* user) : callback(callback), user(user) {}

// A null callback submits every solution, as no evaluator would.
bool CEvaluator::operator()(VantorelSolution& solution) const {
  return callC(callback, user, solution);
}

CEvaluator::~CEvaluator() = default;

CMonitor::CMonitor(VTCallback callback, void* user) : callback(callback), user(user) {}

// A null callback lets the run go on, as no monitor would.
bool CMonitor::operator()(VantorelSolution& solution) const {
  return callC(callback, user, solution);
}

CMonitor::~CMonitor() = default;

// ---- Channel

VantorelModelChannel::VantorelModelChannel(VantorelModel& model, int p)
    : model(&model), interrupted(false), numberOfParallel(p) {}

VantorelModelChannel::VantorelModelChannel(const VantorelModelChannel& other)
    : model(other.model), interrupted(other.interrupted.load()), numberOfParallel(other.numberOfParallel) {}

bool VantorelModelChannel::Continue() const {
  return !interrupted.load();
}

void VantorelModelChannel::Interrupt() {
  interrupted.store(true);
  model->Interrupt();
}

int VantorelModelChannel::GetNumberOfParallel() const {
  return numberOfParallel;
}

// ---- Termination control

void VantorelModel::SetTerminationReason(int code) {
  if (!initialized) return;
  vantorel::api::callEngine(VT_set_termination_reason, engineModelId + " " + std::to_string(code));
}

int VantorelModel::GetTerminationReason() {
  // Without an engine model there is nothing to ask; the engine would refuse the empty id.
  if (engineModelId.empty()) return 0;
  const std::string reply = vantorel::api::callEngine(VT_get_termination_reason, engineModelId);
  if (vantorel::api::isErrorReply(reply)) return 0;
  // The reply read as one decimal integer; 0 when it is anything else.
  return vantorel::api::readInteger(reply).value_or(0);
}

void VantorelModel::Interrupt() {
  if (!initialized) return;
  SetTerminationReason(static_cast<int>(ClientTerminationCode::Stopped));
  interrupted.store(true);
}

void VantorelModel::Continue() {
  if (!initialized) return;
  SetTerminationReason(static_cast<int>(ClientTerminationCode::Running));
  interrupted.store(false);
}

VantorelModelChannel VantorelModel::CreateAsyncChannel(int p) {
  return VantorelModelChannel(*this, p);
}

// ---- One iteration and the two cores

int VantorelModel::InternalOptimizeLoopIteration(const IVantorelEvaluator* evaluator,
                                                 const IVantorelMonitor* monitor) {
  VantorelSolution solution = CreateSolution();
  if (!solution.IsValid()) return -1;
  int count = 0;
  if (evaluator && !solution.IsEvaluated()) {
    count = (*evaluator)(solution) ? solution.Submit() : solution.Reject();
  } else {
    // No evaluator, or a solution the engine already knows: submitted with its values unchanged.
    count = solution.Submit();
  }
  if (count < 0) {
    VantorelAccess::setLastError(*this, solution.GetLastError());
    return -1;
  }
  if (monitor) {
    solution.Update();  // the monitor sees the engine's state of the solution; a failure changes nothing
    if (!(*monitor)(solution)) {
      SetTerminationReason(static_cast<int>(ClientTerminationCode::Stopped));
      return -1;
    }
  }
  return count;
}

bool VantorelModel::Optimize(int n, const IVantorelEvaluator* evaluator, const IVantorelMonitor* monitor) {
  if (!Initialize()) return false;
  Continue();
  if (n > 0) {
    // The first iteration always runs, whatever the count was before the run.
    for (;;) {
      const int count = InternalOptimizeLoopIteration(evaluator, monitor);
      if (count < 0) return false;
      if (count >= n) break;
    }
  }
  if (GetNumberOfCompletedIterations() >= n) {
    SetTerminationReason(static_cast<int>(ClientTerminationCode::IterationLimit));
  }
  return true;
}

bool VantorelModel::Optimize(VantorelModelChannel& channel, int n, const IVantorelEvaluator* evaluator,
                             const IVantorelMonitor* monitor) {
  const int p = channel.GetNumberOfParallel();
  SetParallelHint(p);  // refused on an initialised model; the run goes on either way
  if (!Initialize()) return false;
  Continue();
  if (p < 0) {
    throw std::invalid_argument("the number of workers of a parallel run is negative: " + std::to_string(p));
  }

  FirstWorkerFailure failure;
  std::vector<std::thread> workers;
  try {
    for (int i = 0; i < p; ++i) {
      // The slot is made first, so that a failing allocation leaves no running thread without
      // one; a thread that cannot be started throws std::system_error from its constructor.
      workers.emplace_back();
      workers.back() = std::thread(runWorker, std::ref(*this), std::ref(channel), n, evaluator, monitor,
                                   std::ref(failure));
    }
  } catch (...) {
    // Stop the workers already running, wait for them, and report why the run could not start.
    interruptChannel(channel);
    joinAll(workers);
    throw;
  }
  joinAll(workers);
  failure.rethrowIfAny();

  if (GetNumberOfCompletedIterations() >= n) {
    SetTerminationReason(static_cast<int>(ClientTerminationCode::IterationLimit));
  }
  return true;
}

// ---- Forwarding overloads

bool VantorelModel::Optimize(int n) {
  return Optimize(n, nullptr, nullptr);
}

bool VantorelModel::Optimize(int n, const IVantorelEvaluator& evaluator) {
  return Optimize(n, &evaluator, nullptr);
}

bool VantorelModel::Optimize(int n, const IVantorelEvaluator& evaluator, const IVantorelMonitor& monitor) {
  return Optimize(n, &evaluator, &monitor);
}

bool VantorelModel::Optimize(int p, int n) {
  return Optimize(p, n, static_cast<const IVantorelEvaluator*>(nullptr), nullptr);
}

bool VantorelModel::Optimize(int p, int n, const IVantorelEvaluator& evaluator) {
  return Optimize(p, n, &evaluator, nullptr);
}

bool VantorelModel::Optimize(int p, int n, const IVantorelEvaluator& evaluator,
                             const IVantorelMonitor& monitor) {
  return Optimize(p, n, &evaluator, &monitor);
}

bool VantorelModel::Optimize(int p, int n, const IVantorelEvaluator* evaluator,
                             const IVantorelMonitor* monitor) {
  VantorelModelChannel channel = CreateAsyncChannel(p);  // lives for this call only
  return Optimize(channel, n, evaluator, monitor);
}

bool VantorelModel::Optimize(VantorelModelChannel& channel, int n) {
  return Optimize(channel, n, nullptr, nullptr);
}

bool VantorelModel::Optimize(VantorelModelChannel& channel, int n, const IVantorelEvaluator& evaluator) {
  return Optimize(channel, n, &evaluator, nullptr);
}

bool VantorelModel::Optimize(VantorelModelChannel& channel, int n, const IVantorelEvaluator& evaluator,
                             const IVantorelMonitor& monitor) {
  return Optimize(channel, n, &evaluator, &monitor);
}

bool VantorelModel::Sample(int n) {
  return Optimize(n);
}

bool VantorelModel::Sample(int n, const IVantorelEvaluator& evaluator) {
  return Optimize(n, evaluator);
}

bool VantorelModel::Sample(int n, const IVantorelEvaluator& evaluator, const IVantorelMonitor& monitor) {
  return Optimize(n, evaluator, monitor);
}

bool VantorelModel::Sample(int p, int n) {
  return Optimize(p, n);
}

bool VantorelModel::Sample(int p, int n, const IVantorelEvaluator& evaluator) {
  return Optimize(p, n, evaluator);
}

bool VantorelModel::Sample(int p, int n, const IVantorelEvaluator& evaluator,
                           const IVantorelMonitor& monitor) {
  return Optimize(p, n, evaluator, monitor);
}

bool VantorelModel::Sample(VantorelModelChannel& channel, int n) {
  return Optimize(channel, n);
}

bool VantorelModel::Sample(VantorelModelChannel& channel, int n, const IVantorelEvaluator& evaluator) {
  return Optimize(channel, n, evaluator);
}

bool VantorelModel::Sample(VantorelModelChannel& channel, int n, const IVantorelEvaluator& evaluator,
                           const IVantorelMonitor& monitor) {
  return Optimize(channel, n, evaluator, monitor);
}
