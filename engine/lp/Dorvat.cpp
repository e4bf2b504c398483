// Dorvat: construction, the set-up protocol, the internal copies of the user problem into the
// working problem and the preparation half of the solve driver.
#include "lp/Dorvat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>

#include "log/Format.h"
#include "lp/LpIntegerBounds.h"
#include "lp/LpResultCode.h"
#include "lp/LpRowUpdate.h"
#include "lp/LpUserBounds.h"
#include "lp/LpZeroFill.h"
#include "model/CVantorelException.h"
#include "platform/Numbers.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vantorel {

std::atomic<int> Dorvat::runCount{0};

namespace {

constexpr int kInternalError = -10000;
constexpr char kVariablesFirstForAttributes[] = "Set Number of Variables before setting attributes";
constexpr char kVariablesFirstForConstraints[] = "Set Number of Variables before setting constraints";
constexpr char kConstraintsFirst[] = "Set Number of Constraints before setting attributes";

// Refuses user arrays of rows x cols + extra doubles (counts at most 2^31 each, extra not
// negative) whose size would pass the solver's memory cap; what() names the count (its text is
// composed only for a refusal). The product of two counts of at most 2^31 fits in 64 bits, and
// for positive counts rows * cols > maxElements is rows > maxElements / cols, without the
// division.
template <class What>
void checkUserBytes(std::int64_t rows, std::int64_t cols, std::int64_t extra, What&& what) {
  constexpr std::int64_t maxElements = lptol::MAX_SOLVE_BYTES / 8;
  if (rows > 0 && cols > 0 && (rows * cols > maxElements || rows * cols > maxElements - extra))
    throw LpRangeError("Problem too large: " + what());
}

// How a carved array starts: zero-filled, or with the bytes its place holds (an array that
// every use writes before it reads).
enum class CarveFill { ZeroFilled, WrittenFirst };

// Each array's share of a block starts on a cache line.
constexpr std::int64_t kBlockAlignment = 64;
static_assert(Dorvat::kInlineSlack >= kBlockAlignment,
              "the storage inside the object holds an aligned block");

// The elements of an array's share: its count rounded up to whole cache lines (a count that
// checkCount has passed, so not negative; the rounding is a mask, the lines being powers of two).
template <class T>
constexpr std::int64_t blockSlotElements(std::int64_t count) {
  constexpr std::int64_t perLine = kBlockAlignment / static_cast<std::int64_t>(sizeof(T));
  static_assert(perLine > 0 && (perLine & (perLine - 1)) == 0, "a cache line holds a power of two elements");
  return (count + perLine - 1) & ~(perLine - 1);
}

// The element type of an LpArray reference.
template <class A>
using BlockElement = typename std::remove_reference_t<A>::value_type;

// The element types a block holds, widest first, so that every type's run starts aligned for
// its type: the run of an array's element type.
template <class T>
constexpr int blockRun() {
  static_assert(std::is_same_v<T, double> || std::is_same_v<T, std::int64_t> || std::is_same_v<T, int> ||
                    std::is_same_v<T, bool>,
                "every element type of a carved array is placed in a run");
  if constexpr (std::is_same_v<T, double>)
    return 0;
  else if constexpr (std::is_same_v<T, std::int64_t>)
    return 1;
  else if constexpr (std::is_same_v<T, int>)
    return 2;
  else
    return 3;
}
constexpr int kBlockRuns = 4;

// Begins the lifetime of `elements` elements of type T at `at` and returns the run; the bytes
// are left as they are (the carve zero-fills the arrays that must start zero before it binds
// them, which for these element types is their value-initialisation).
template <class T>
T* runAt(std::byte* at, std::int64_t elements) {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_copyable_v<T>,
                "a run's elements are zero when their bytes are");
  T* run = reinterpret_cast<T*>(at);
  std::uninitialized_default_construct_n(run, static_cast<std::size_t>(elements));
  return std::launder(run);
}

// How an undersized block is replaced: released before its successor is allocated (the
// arrays carved out of it are all carved anew), or only once the successor is there (arrays
// of the old block stay usable if that allocation fails).
enum class BlockGrowth { ReleaseFirst, KeepUntilReplaced };

// The first byte of a block at which the carved arrays start.
std::byte* firstAlignedByte(std::byte* block) {
  const auto base = reinterpret_cast<std::uintptr_t>(block);
  return block + (kBlockAlignment - base % kBlockAlignment) % kBlockAlignment;
}

// The place of every array that forEach(visit) lists in a block, as the carve lays it out:
// each array on its own cache line, the zero-filled arrays first and the arrays listed as
// written first (visit(array, count, CarveFill::WrittenFirst)) after all of them, so that the
// zero-filled part of the block is one range. Within each part the arrays of one element type
// lie side by side in one run, in the order forEach lists them, and the runs follow each other,
// widest type first. The arrays written first keep whatever bytes their place holds (an
// earlier solve's values, or a new block's indeterminate bytes), so only arrays that every use
// writes before it reads may be listed so. blockLayout checks every count (LpRangeError for one that
// no array may have) and changes nothing; carveLaidOut binds the arrays in the storage at
// `base` (aligned, of at least layout.bytes bytes) and zero-fills what must start zero.
struct BlockLayout {
  std::int64_t elements[kBlockRuns] = {};  // per element type: the slots of the run
  std::int64_t zeroed[kBlockRuns] = {};    // of them, the slots of the zero-filled arrays
  std::int64_t bytes = 0;                  // the bytes the arrays take
};

constexpr std::int64_t kRunWidths[kBlockRuns] = {sizeof(double), sizeof(std::int64_t), sizeof(int),
                                                 sizeof(bool)};

template <class ForEach>
BlockLayout blockLayout(ForEach&& forEach) {
  BlockLayout layout;
  forEach([&layout](auto& x, std::int64_t count, CarveFill fill = CarveFill::ZeroFilled) {
    using T = BlockElement<decltype(x)>;
    x.checkCount(count);
    const std::int64_t slot = blockSlotElements<T>(count);
    layout.elements[blockRun<T>()] += slot;
    if (fill == CarveFill::ZeroFilled) layout.zeroed[blockRun<T>()] += slot;
  });
  layout.bytes = layout.elements[0] * kRunWidths[0] + layout.elements[1] * kRunWidths[1] +
                 layout.elements[2] * kRunWidths[2] + layout.elements[3] * kRunWidths[3];
  return layout;
}

template <class ForEach>
void carveLaidOut(ForEach&& forEach, const BlockLayout& layout, std::byte* base) {
  std::byte* next = base;
  // Per element type: the next slot of a zero-filled array and of an array written first.
  std::tuple<double*, std::int64_t*, int*, bool*> runs;
  std::tuple<double*, std::int64_t*, int*, bool*> writtenFirst;
  auto place = [&next]<class T>(T*& run, std::int64_t elements) {
    run = runAt<T>(next, elements);
    next += elements * static_cast<std::int64_t>(sizeof(T));
  };
  place(std::get<double*>(runs), layout.zeroed[0]);
  place(std::get<std::int64_t*>(runs), layout.zeroed[1]);
  place(std::get<int*>(runs), layout.zeroed[2]);
  place(std::get<bool*>(runs), layout.zeroed[3]);
  // Every share takes whole cache lines, so the zero-filled part ends on one, and the parts
  // written first follow it in the same order of types.
  if (next != base) lpfill::zeroFill(base, static_cast<std::size_t>(next - base));
  place(std::get<double*>(writtenFirst), layout.elements[0] - layout.zeroed[0]);
  place(std::get<std::int64_t*>(writtenFirst), layout.elements[1] - layout.zeroed[1]);
  place(std::get<int*>(writtenFirst), layout.elements[2] - layout.zeroed[2]);
  place(std::get<bool*>(writtenFirst), layout.elements[3] - layout.zeroed[3]);
  // One pass shares the runs out, each array taking the next slot of its part of its type's
  // run.
  forEach([&runs, &writtenFirst](auto& x, std::int64_t count, CarveFill fill = CarveFill::ZeroFilled) {
    using T = BlockElement<decltype(x)>;
    T*& run = fill == CarveFill::ZeroFilled ? std::get<T*>(runs) : std::get<T*>(writtenFirst);
    x.bindCountedStorage(run, count);  // blockLayout has checked every count
    run += blockSlotElements<T>(count);
  });
}

// The storage the arrays are carved out of: the block when there is one, else the storage
// inside the solver object (`inlineBlock`, of the usable size blockBytes starts with), or none.
std::byte* carveBase(const std::unique_ptr<std::byte[]>& block, std::byte* inlineBlock) {
  return block ? block.get() : inlineBlock;
}

// Sizes the arrays that forEach(visit) lists, as blockLayout lays them out, as arrays carved
// out of `block` (of `blockBytes` usable bytes), which is replaced by a larger one when they do
// not fit. Every count is checked before the block may be replaced, so a refused size leaves
// every array in place. A block that holds no more than `inlineBlock` (when given) is not
// allocated at all: a fresh solver of a small problem carves its arrays out of its own
// storage. Returns the bytes the arrays take.
template <class ForEach>
std::int64_t carveZeroFilled(ForEach&& forEach, std::unique_ptr<std::byte[]>& block, std::int64_t& blockBytes,
                             BlockGrowth growth = BlockGrowth::ReleaseFirst,
                             std::byte* inlineBlock = nullptr) {
  const BlockLayout layout = blockLayout(forEach);
  if (layout.bytes > blockBytes) {
    if (growth == BlockGrowth::ReleaseFirst) {
      // The arrays may point into the block released here: they hold nothing until the
      // new block is carved, so that a failed allocation leaves none of them pointing into
      // freed storage (a later read then meets an empty array).
      forEach([](auto& x, std::int64_t, CarveFill = CarveFill::ZeroFilled) { x.bindStorage(nullptr, 0); });
      block.reset();
      blockBytes = 0;
    }
    block =
        std::make_unique_for_overwrite<std::byte[]>(static_cast<std::size_t>(layout.bytes + kBlockAlignment));
    blockBytes = layout.bytes;
  }
  carveLaidOut(forEach, layout, firstAlignedByte(carveBase(block, inlineBlock)));
  return layout.bytes;
}

// The user variable arrays of `count` elements, as the carve lists them (visit(array, count)).
// The weights are written whole after the carve (setStartWeights), so the carve does not
// zero-fill them.
auto userVariableArrays(LpArray<double>& upper, LpArray<double>& target, LpArray<double>& lower,
                        LpArray<bool>& integer, LpArray<double>& weight, std::int64_t count) {
  return [&upper, &target, &lower, &integer, &weight, count](auto&& visit) {
    visit(upper, count);
    visit(target, count);
    visit(lower, count);
    visit(integer, count);
    visit(weight, count, CarveFill::WrittenFirst);
  };
}

// The weights of newly sized variables: element 0 zero, as a zero-filled array holds it, and
// the variables 1..count - 1 the default weight.
void setStartWeights(LpArray<double>& weight, std::int64_t count) {
  if (count < 1) return;
  double* w = weight.checkedRange(0, count - 1);
  w[0] = 0.0;
  std::fill_n(w + 1, count - 1, lptol::DEFAULT_WEIGHT);
}

// The constraint arrays, types and right-hand sides of `rows` elements and the rows row(i) of
// `cols`, as the carve lists them.
template <class Row>
auto constraintArrays(LpArray<int>& types, LpArray<double>& rhs, std::int64_t rows, std::int64_t cols,
                      Row row) {
  return [&types, &rhs, rows, cols, row](auto&& visit) {
    visit(types, rows);
    visit(rhs, rows);
    for (std::int64_t i = 0; i < rows; ++i) visit(row(i), cols);
  };
}

#if defined(__x86_64__)
// The block copy of the image in 32-byte moves: one unaligned move of the first 32 bytes, then
// moves to the 32-byte boundaries of the solver from the next one on (the solver lies wherever
// its owner put it, and stores that split a cache line cost more than loads that do), the last
// one ending at the end of the state. The moves that overlap copy the same bytes again.
__attribute__((target("avx2"))) void copyStateAvx2(void* to, const void* from) {
  constexpr std::size_t bytes = sizeof(DorvatState);
  static_assert(bytes >= 64);
  auto* out = static_cast<unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)));
  std::size_t k = (32 - reinterpret_cast<std::uintptr_t>(out) % 32) % 32;
  for (; k + 128 <= bytes; k += 128) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k + 64));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k + 96));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out + k), a);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out + k + 32), b);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out + k + 64), c);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out + k + 96), d);
  }
  // Fewer than 128 bytes are left: up to three aligned moves and the last one (a loop while
  // moves are left is turned into a string move by the compiler).
  for (const std::size_t at : {k, k + 32, k + 64})
    if (at + 32 <= bytes)
      _mm256_store_si256(reinterpret_cast<__m256i*>(out + at),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + bytes - 32),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + bytes - 32)));
}
#endif

}  // namespace

void copyDorvatInitialState(DorvatState& state) {
#if defined(__x86_64__)
  if (lprowupdate::avx2Supported()) {
    copyStateAvx2(&state, &kDorvatInitialState);
    return;
  }
#endif
  std::memcpy(static_cast<void*>(&state), &kDorvatInitialState, sizeof(DorvatState));
}

// The state is made without a value and copied from the constant image in one block; the
// members that own storage start empty.
Dorvat::Dorvat(NumberEngine& engine) : rand(engine) {
  copyDorvatInitialState(*this);
}

// ---------------------------------------------------------------------------------------
// Set-up protocol
// ---------------------------------------------------------------------------------------

void Dorvat::requireVariables(const char* text) const {
  if (m_NumberOfVariables < 0) throw CVantorelException(kInternalError, text);
}

void Dorvat::refuseVariableElement(const char* name, std::int64_t j, std::int64_t size) const {
  requireVariables(kVariablesFirstForAttributes);
  lparray_detail::throwIndex(name, j, size);
}

void Dorvat::refuseConstraintElement(const char* name, std::int64_t i, std::int64_t size) const {
  requireConstraints();
  lparray_detail::throwIndex(name, i, size);
}

void Dorvat::requireConstraints() const {
  if (m_NumberOfConstraints < 0) throw CVantorelException(kInternalError, kConstraintsFirst);
}

void Dorvat::SetNumberOfVariables(int n) {
  // A refused count changes nothing: it is checked before it is stored, and the previous
  // count and arrays stay in place.
  if (n < -1) throw LpRangeError("Negative number of variables: " + std::to_string(n));
  const std::int64_t count = std::int64_t{n} + 1;
  checkUserBytes(count, 5, 0, [n] { return std::to_string(n) + " variables"; });
  // The five arrays share one block: the block of the arrays they replace when they fit in it
  // (a solver loaded again allocates nothing), else a new one; either way they lie as
  // blockLayout lays out this list (userVariableArrays).
  const auto inPlace =
      userVariableArrays(m_UpperBounds, m_TargetValue, m_LowerBounds, m_Integer, m_Weight, count);
  const BlockLayout layout = blockLayout(inPlace);
  if (layout.bytes > userVariableStorageBytes_) {
    carveUserVariables(n, count);
    return;
  }
  // They fit: nothing can fail from here on, so the arrays are bound in place.
  carveLaidOut(inPlace, layout, firstAlignedByte(carveBase(userVariableStorage_, userVariableInline_)));
  setStartWeights(m_Weight, count);
  m_NumberOfVariables = n;
}

__attribute__((noinline)) void Dorvat::carveUserVariables(int n, std::int64_t count) {
  LpArray<double> upper("m_UpperBounds"), target("m_TargetValue"), lower("m_LowerBounds");
  LpArray<bool> integer("m_Integer");
  LpArray<double> weight("m_Weight");
  carveZeroFilled(userVariableArrays(upper, target, lower, integer, weight, count), userVariableStorage_,
                  userVariableStorageBytes_, BlockGrowth::KeepUntilReplaced, userVariableInline_);
  setStartWeights(weight, count);
  m_NumberOfVariables = n;
  m_UpperBounds = std::move(upper);
  m_TargetValue = std::move(target);
  m_LowerBounds = std::move(lower);
  m_Integer = std::move(integer);
  m_Weight = std::move(weight);
}

void Dorvat::SetNumberOfConstraints(int m) {
  requireVariables(kVariablesFirstForConstraints);
  if (m < -1) throw LpRangeError("Negative number of constraints: " + std::to_string(m));
  const std::int64_t rows = std::int64_t{m} + 1;
  const std::int64_t cols = std::int64_t{m_NumberOfVariables} + 1;
  checkUserBytes(rows, cols, 2 * rows, [this, m] {
    return std::to_string(m) + " constraints of " + std::to_string(m_NumberOfVariables) + " variables";
  });
  // The row arrays of the same number of rows are used again (each is carved anew below).
  const bool sameRows = m_ConstraintCoefficient.size() == rows;
  // The types, right-hand sides and rows share one block: the block of the arrays they
  // replace when they fit in it, else a new one; either way they lie as blockLayout lays out
  // this list (constraintArrays).
  // A list of a few rows uses the rows inside the object.
  const bool inlineRows = !sameRows && rows <= kInlineRows;
  if (sameRows || inlineRows) {
    // The layout depends only on the element types and counts, so it is measured before the
    // rows inside the object replace the list (the right-hand sides stand in for every row).
    const BlockLayout layout =
        blockLayout(constraintArrays(m_ConstraintTypes, m_ConstraintRHS, rows, cols,
                                     [this](std::int64_t) -> LpArray<double>& { return m_ConstraintRHS; }));
    if (layout.bytes <= constraintStorageBytes_) {
      // They fit and the row list is kept or lies in the object: nothing can fail from here
      // on, so the arrays are bound in place. New rows start as the list below makes them.
      if (inlineRows) {
        for (std::int64_t i = 0; i < rows; ++i)
          constraintRowInline_[i] = LpArray<double>("m_ConstraintCoefficient row");
        m_ConstraintCoefficient.bindElements(constraintRowInline_, rows);
      }
      carveLaidOut(
          constraintArrays(m_ConstraintTypes, m_ConstraintRHS, rows, cols,
                           [this](std::int64_t i) -> LpArray<double>& { return m_ConstraintCoefficient[i]; }),
          layout, firstAlignedByte(carveBase(constraintStorage_, constraintInline_)));
      m_NumberOfConstraints = m;
      return;
    }
  }
  carveConstraints(m, rows, cols, sameRows);
}

__attribute__((noinline)) void Dorvat::carveConstraints(int m, std::int64_t rows, std::int64_t cols,
                                                        bool sameRows) {
  LpArray<int> types("m_ConstraintTypes");
  LpArray<double> rhs("m_ConstraintRHS");
  LpOwningArray<LpArray<double>> coefficients("m_ConstraintCoefficient");
  if (sameRows) {
    coefficients = std::move(m_ConstraintCoefficient);
  } else {
    coefficients.allocate(rows);
    for (std::int64_t i = 0; i < rows; ++i) coefficients[i] = LpArray<double>("m_ConstraintCoefficient row");
  }
  try {
    carveZeroFilled(
        constraintArrays(types, rhs, rows, cols,
                         [&coefficients](std::int64_t i) -> LpArray<double>& { return coefficients[i]; }),
        constraintStorage_, constraintStorageBytes_, BlockGrowth::KeepUntilReplaced, constraintInline_);
  } catch (...) {
    // Nothing was carved: the rows taken over go back in place.
    if (sameRows) m_ConstraintCoefficient = std::move(coefficients);
    throw;
  }
  m_NumberOfConstraints = m;
  m_ConstraintTypes = std::move(types);
  m_ConstraintRHS = std::move(rhs);
  m_ConstraintCoefficient = std::move(coefficients);
}

void Dorvat::SetIPPercentageGap(double g) {
  requireVariables(kVariablesFirstForAttributes);
  m_gap = g * 100.0;
  m_coeffsum = 0.0;
}

void Dorvat::SetMaximumPivots(int v) {
  requireVariables(kVariablesFirstForAttributes);
  LIMPIV = v;
}

// The preset pivot limits never raise: before the variables are set they only report the
// refusal, in debug mode.
void Dorvat::setMaximumPivotsQuietly(int v) {
  try {
    SetMaximumPivots(v);
  } catch (const CVantorelException&) {
    if (m_debug) std::cout << "ERROR setting max pivots" << '\n';
  }
}

void Dorvat::SetMaxPivotsHigh() {
  setMaximumPivotsQuietly(lptol::LIMPIV_HIGH);
}

void Dorvat::SetMaxPivotsLow() {
  setMaximumPivotsQuietly(lptol::LIMPIV_LOW);
}

// ---------------------------------------------------------------------------------------
// Internal copies
// ---------------------------------------------------------------------------------------

void Dorvat::DorvatSetInteger(int j, int flag) {
  KSIGN[j] = flag == 1 ? 2 : 1;
}

void Dorvat::DorvatSetXTARG(int j, double v) {
  IMAP = 1;
  XMAP[j] = v;
}

void Dorvat::DorvatSetMatrix(int i, int j, double v) {
  if (i == 0)
    a(1, j) = v;
  else
    a(std::int64_t{i} + 1, std::int64_t{j} + 1) = v;
}

void Dorvat::DorvatSetRHS(int i, double v) {
  double clamped = v;  // a NaN fails both tests and is stored unchanged
  if (clamped > lptol::INF) clamped = lptol::INF;
  if (clamped < -lptol::INF) clamped = -lptol::INF;
  a(std::int64_t{i} + 1, 1) = clamped;
}

void Dorvat::DorvatSetConstraintType(int i, int t) {
  if (t == 0)
    ITYPE[i] = 1;
  else if (t == 1)
    ITYPE[i] = 0;
  else if (t == 2)
    ITYPE[i] = -1;
}

// ---------------------------------------------------------------------------------------
// Preparation half of the solve driver
// ---------------------------------------------------------------------------------------

void Dorvat::resetWorkingState() {
  // The fields Parameters1 assigns are left to it (clearParameterFields lists them): every
  // solve that gets past its size checks calls it before any step reads them, and a refusal
  // before that point clears them as this reset did.
  M = N = INTEG = ALLINT = IPIV = IPURE = IR = IS = JJ = 0;
  FIRSTLINK = MM = MSAVE = MMSAVE = NUMC = IDUFEAS = NUMIP = TRACKPIV = INCPIV = RISKFLAG = 0;
  NN = NUMFORCE = NUMINT = NUMLP = NUMV = TESTLIST = RISKERR = NUMSETUP = 0;
  IRSAVE = LIFEND = IMAP = NEWSTART = NMINRHS = NMINPIV = NMININT = 0;
  NINTBUG = NPIVBUG = NRHSBUG = NDPIVERR = NRATERR = NBODBUG = NBODERR = 0;
  MMPLUS1 = NNFULL = NUMINVERT = 0;
  RISKERRX = INCPIVX = NN1 = NREOPT = NORIG = REDOVERT = NFEAS = NCOUNT = 0;
  LMAX0 = LEV0 = LEVEL0 = 0;
  MAXIP = M3_N2 = MN2_2 = MN2 = N210 = M210 = N2 = M2 = II = ILN2 = LN2 = 0;

  DO_PENLIM = NOFORCE = STORELP = CONSISTENT = MipSolSaved = false;
  CALLTARGET = DIDCALLTARGET = MipSolutionChanged = false;

  SENSE = 0.0;
  X0BEST = X0TARG = X0MEET = TUB1 = SMALLVALUE = VIOLSUM = FRACSUM = MAXERROR = MAXERRORB = 0.0;

  SMALLCHANGE = 1;
  GSAFECOUNT = 10;
  NotInReinvert = true;
  DoSanityCheck = true;
  TARGETSOL = 0;
  LIMREPEAT = 3;
  MAXERRORLIM = lptol::MAXERRORLIM;
  LP_PIV = 0;
  SCRATCHOPT = true;
  FULLTEST = 2;
}

void Dorvat::clearParameterFields() {
  CUTPEN = LIMPRTSTEP = DEEPLEV0 = MASK = USELINK = MXIPIV = MXPOST = LIMPRTPEN = LIMPRTBB = NBIG = 0;
  REINVERT = IRULE1 = BUGTEST = BUGTEST1 = BUGWATCH = LPN = LEVEL = INMAP = LIMCHOICE = MAXSORT = 0;
  MAXSPACE = PRESTOP = LIFCHECK = INDUAL = BUGPIV1 = BUGPIV2 = INVTEST = 0;
  BIGRISK = BIGRISK0 = BIGRISK1 = SMALLRISK = SMALLRISK0 = SMALLRISK1 = LOOP = LIMREINVERT = 0;
  MINEXCESS = DEEPLEV1 = BUGPIVLIM = DUALSTART = PRIMALRULE = 0;
  BUGCHECK = THRESHTEST = NEWSORT = DOX0SCALE = DOSCALE = BUGLOGIC1 = EXPERIMENT = INPUT_TEST = DODEEP =
      false;
  TOL0RAT = TOL1BOD = TOLRAT = TOLPIV = X0GAP = TOLBOD = FUGIP = 0.0;
}

void Dorvat::setWorkingSizes(int n, int m) {
  // Every size in 64-bit arithmetic, each factor checked before the product is formed: a
  // problem whose arrays would pass the 32-bit index limit or the memory cap is refused
  // before anything is allocated or stored.
  const std::int64_t limit = LpArray<double>::kMaxElements - 1;
  const std::int64_t m2 = std::int64_t{m} + 3;
  const std::int64_t n2 = 2 * std::int64_t{n} + 2;
  const std::int64_t stride = tableauStride(n2);
  auto refuse = [&](const std::string& need) {
    throw LpRangeError("Problem too large: " + std::to_string(n) + " variables and " + std::to_string(m) +
                       " constraints need " + need);
  };
  // For a positive row stride, m2 > limit / stride is m2 * stride > limit (both at most about
  // 2^32, so the product fits), which needs no division.
  if (stride > limit || (stride > 0 ? m2 * stride > limit : m2 > limit / stride))
    refuse("a tableau of " + std::to_string(m2) + " x " + std::to_string(stride) + " elements");
  const std::int64_t mn2 = m2 + n2;
  const std::int64_t m3n2 = m2 * stride;
  const std::int64_t maxip = std::max<std::int64_t>(4 * std::int64_t{n} + 2000, 10000);
  const std::int64_t bytes = 8 * (4 * (m3n2 + 1) + 20 * m2 + 20 * n2 + 2) + 8 * 8 * (mn2 + 1) +
                             4 * 8 * (mn2 + 1) + 4 * 2 * 2 * mn2 + 8 * 7 * (maxip + 1) + 8 * 20 * (n2 + 1) +
                             8 * 12 * (m2 + 1);
  if (20 * m2 > limit || 20 * n2 > limit || 2 * mn2 > limit || maxip > limit ||
      bytes > lptol::MAX_SOLVE_BYTES)
    refuse("a tableau of " + std::to_string(m3n2 + 1) + " elements and " + std::to_string(bytes) +
           " bytes of work arrays");
  M2 = static_cast<int>(m2);
  N2 = static_cast<int>(n2);
  LN2 = static_cast<int>(stride);
  ORIG_N = n;
  N210 = static_cast<int>(20 * n2);
  M210 = static_cast<int>(20 * m2);
  MN2 = static_cast<int>(mn2);
  MN2_2 = static_cast<int>(2 * mn2);
  M3_N2 = static_cast<int>(m3n2);
  MAXIP = static_cast<int>(maxip);
  NEWSTART = 1;
}

namespace {

// visit(x, count) for every array x listed, in the order listed (a fold, so that no list of
// the arrays is built at every call).
template <class Visit, class... Arrays>
void visitEach(Visit& visit, std::int64_t count, Arrays&... arrays) {
  (visit(arrays, count), ...);
}

}  // namespace

template <class Visit>
void Dorvat::forEachWorkArray(int n, int m, Visit&& visit) {
  const std::int64_t rows = std::int64_t{m} + 4;
  const std::int64_t cols = 2 * std::int64_t{n} + 3;
  const std::int64_t vars = std::int64_t{MN2} + 1;
  const std::int64_t tableau = std::int64_t{M3_N2} + 1;
  // The zero-filled arrays: those a solve reads where it has not written (the tableaux and
  // the cells outside their active part, the lists and bounds of the columns, the perturbed
  // costs of columns left out of the column list, the partner maps), and those whose whole
  // contents are results. The others are written before they are read at every use, so they
  // keep the bytes their place holds:
  // - the snapshot lists of the re-inversion and the dual pass (ILISTZ, JLISTZ, KSIGNZ, LOCZ),
  //   copied from the live lists before they are read, and the lists of the stored root
  //   tableau (ILISTG, JLISTG, KSIGNG), written when it is stored;
  // - the scratch of a pivot (NON0, updateRuns, pivotQuotient), of the rebuild
  //   (resetShiftColumn, resetShiftDistance, resetCopyColumn: its column pass writes them for
  //   the rows' pass), of the re-pivots (repivotLines, and repivotMarks, cleared over the span
  //   it marks) and of the look-ahead (RHSCOL, filled from the tableau as it starts);
  // - the tabu marks and basis-change counts (TABU, CNGBASIS), cleared over every variable by
  //   the start tableau's build before the first pivot;
  // - PUB, whose variables 1..MN2 start at infinity, and userSign, which starts all 1;
  // - the stored problem A, whose rows 1..MM and columns 1..N + 1 the copy of the user problem
  //   writes whole (each row's right-hand side and columns, partners and the objective's shift
  //   included) and the target build extends as it adds columns, the only cells any step reads;
  // - the loaded lower bounds PLB, written for every working column 1..N by the copy (and the
  //   target build), and the integer list INTLIST, read only at the entries 1..NUMINT that its
  //   builds have just written;
  // - XINVAL, RHSSAVE, X0SAVE, BASIC, LINK, COVER and PENZ0, which no step of a solve reads.
  // The zero-filled arrays that a plain LP solve never writes (A2, BSTSOL, MATE, XMAP, the
  // partner maps and the reduced costs) have a block of their own (forEachQuietArray).
  auto first = [&visit](auto& x, std::int64_t count) { visit(x, count, CarveFill::WrittenFirst); };
  first(XINVAL, 40);
  visitEach(visit, rows, ILIST, ITYPE);
  visitEach(first, rows, ILISTZ, ILISTG, NON0, RHSCOL, RHSSAVE);
  visitEach(visit, cols, JLIST, APERTURB);
  visitEach(first, cols, INTLIST, JLISTZ, JLISTG, updateRuns, resetShiftColumn, resetCopyColumn,
            repivotMarks);
  visitEach(first, cols, pivotQuotient, resetShiftDistance, X0SAVE);
  visitEach(visit, vars, KSIGN, TLB, TESTSOL, BestSolution);
  visitEach(first, vars, PLB, KSIGNZ, CNGBASIS, KSIGNG, TABU, repivotLines, BASIC, PUB);
  visit(TUB, MN2);
  first(LOCZ, MN2_2);
  visit(LOCI, MN2_2);
  visit(T, tableau);
  first(A, tableau);
  visitEach(first, 2, LINK, COVER);
  first(PENZ0, 21);
  first(userSign, std::int64_t{n} + 1);
}

template <class Visit>
void Dorvat::forEachQuietArray(int n, int m, Visit&& visit) {
  // Every array is zero-filled, by bindQuietArrays where it may have been written; the carve
  // itself fills none of them.
  auto zeroed = [&visit](auto& x, std::int64_t count) { visit(x, count, CarveFill::WrittenFirst); };
  zeroed(A2, std::int64_t{M3_N2} + 1);
  visitEach(zeroed, std::int64_t{MN2} + 1, BSTSOL, MATE);
  zeroed(XMAP, 2 * std::int64_t{n} + 3);
  visitEach(zeroed, std::int64_t{n} + 1, userPartner, partnerOwner);
  visitEach(zeroed, std::int64_t{n} + m + 1, ReducedCostVar, ReducedCostCon);
}

template <class Visit>
void Dorvat::forEachSearchArray(Visit&& visit) {
  // The same counts as forEachWorkArray gives its arrays of the same kinds (M2 = m + 3,
  // N2 = 2n + 2).
  const std::int64_t rows = std::int64_t{M2} + 1;
  const std::int64_t cols = std::int64_t{N2} + 1;
  visit(PIVCOL1, rows);
  visit(TRACK, cols);
  visitEach(visit, cols, CURSOL, TESTX, PIVROW1, X0ROW, PENDN, PENUP);
  visit(TZ, std::int64_t{M3_N2} + 1);
  visit(PIVCOL, std::int64_t{M210} + 1);
  visit(PIVROW, std::int64_t{N210} + 1);
  visit(ID, 65);
  visit(INTLISTB, 65);
  visit(PENX0, 21);
}

std::byte* Dorvat::workArrayBytes() {
  return firstAlignedByte(carveBase(workStorage_, workInline_));
}

void Dorvat::allocateWorkArrays(int n, int m) {
  allocateLpWorkArrays(n, m);
  // A hand-made tableau starts from a block zero-filled whole, the arrays that a solve writes
  // before it reads them included: the steps it runs need not be the whole solve that writes
  // them.
  std::fill_n(workArrayBytes(), workStorageBytes_, std::byte{0});
  userSign.fill(1);          // the identity map, as allocateLpWorkArrays set it
  markQuietArraysWritten();  // a hand-made tableau may write them anywhere
  allocateSearchWorkArrays();
}

void Dorvat::allocateLpWorkArrays(int n, int m) {
  // Every work array is carved out of one block, which is kept between solves and only
  // grows: a fresh solver allocates once instead of once per array, and a solver that solves
  // again allocates only for a larger problem. Every array is zero-filled as a fresh one is,
  // except those that every use writes before it reads (forEachWorkArray names them).
  carveZeroFilled([this, n, m](auto&& visit) { forEachWorkArray(n, m, visit); }, workStorage_,
                  workStorageBytes_, BlockGrowth::ReleaseFirst, workInline_);
  bindQuietArrays(n, m);
  // The arrays of the integer search are sized, zero-filled, by the search itself when it
  // starts (the look-ahead row and column alone are 20 times a tableau row and column): a
  // solve without the search leaves them empty, so that any read of them would raise a range
  // failure. Their block is kept for the next search.
  // (Arrays already empty, after a solve without the search, are left as they are.)
  forEachSearchArray([](auto& x, std::int64_t) {
    if (!x.empty()) x.bindZeroFilled(nullptr, 0);
  });
  // The node list of the integer search (MAXIP entries, at least 10001) is sized by the
  // search itself: zero-filling it took most of the time of a small LP solve.
  releaseNodeArrays();
  // The maps of the user variables onto the working columns start as the identity.
  userVariables = n;
  userSign.fill(1);
}

std::byte* Dorvat::quietArrayBytes() {
  return firstAlignedByte(carveBase(quietStorage_, quietInline_));
}

void Dorvat::bindQuietArrays(int n, int m) {
  const std::byte* before = quietArrayBytes();
  const std::int64_t used =
      carveZeroFilled([this, n, m](auto&& visit) { forEachQuietArray(n, m, visit); }, quietStorage_,
                      quietStorageBytes_, BlockGrowth::KeepUntilReplaced, quietInline_);
  std::byte* bytes = quietArrayBytes();
  if (bytes != before) {
    // A new block: every byte indeterminate.
    quietDirtyBegin_ = 0;
    quietDirtyEnd_ = quietStorageBytes_;
  }
  // Only the bytes the arrays take that may have been written are filled; what is left of the
  // dirty range lies beyond them.
  const std::int64_t fillEnd = std::min(quietDirtyEnd_, used);
  if (fillEnd > quietDirtyBegin_)
    lpfill::zeroFill(bytes + quietDirtyBegin_, static_cast<std::size_t>(fillEnd - quietDirtyBegin_));
  if (quietDirtyEnd_ <= used)
    quietDirtyBegin_ = quietDirtyEnd_ = 0;
  else
    quietDirtyBegin_ = std::max(quietDirtyBegin_, used);
  quietUsedBytes_ = used;
}

void Dorvat::allocateSearchWorkArrays() {
  carveZeroFilled([this](auto&& visit) { forEachSearchArray(visit); }, searchStorage_, searchStorageBytes_);
}

void Dorvat::allocateNodeArrays() {
  const std::int64_t nodes = std::int64_t{MAXIP} + 1;
  for (LpOwningArray<int>* x : {&IPLIST, &IPCNG, &OLDTUB, &OLDTLB, &IPUB, &IPLB}) x->allocateReusing(nodes);
  X0_BB.allocateReusing(nodes);
}

void Dorvat::ensureNodeArrays() {
  if (IPLIST.size() < std::int64_t{MAXIP} + 1) allocateNodeArrays();
}

void Dorvat::releaseNodeArrays() {
  // Emptying an empty array changes nothing: after a solve without the search they are.
  auto release = [](auto&... x) { ((x.empty() ? void() : x.allocateReusing(0)), ...); };
  release(IPLIST, IPCNG, OLDTUB, OLDTLB, IPUB, IPLB, X0_BB);
}

namespace {

// Infinite bounds: beyond 2^50 - 1 on their open side (the clamp of CheckVariables moves
// them to +-2^50).
bool lowerIsInfinite(double lb) {
  return lb < -lptol::INF_MINUS_1;
}

bool upperIsInfinite(double ub) {
  return ub > lptol::INF_MINUS_1;
}

// The number of variables 1..n with both bounds infinite (the free ones, each of which takes
// a second working column), and in anyNaN whether any bound is NaN. Two variables at a time
// where the processor has SSE2, by the same comparisons (each false for a NaN) and without a
// branch on any bound. With an objective row (cells 1..n), the same pass also tells in
// objectiveFinite whether every coefficient is finite (|c| at most the largest double, false
// for NaN and infinity), the problem check's test of a problem without rows.
template <bool withObjective>
int scanBounds(const double* lower, const double* upper, const double* objective, int n, bool& anyNaN,
               bool& objectiveFinite) {
  constexpr double largest = std::numeric_limits<double>::max();
  int j = 1;
  std::int64_t count = 0;
  bool nan = false;
  bool finite = true;
#if defined(__x86_64__)
  const __m128d lowLimit = _mm_set1_pd(-lptol::INF_MINUS_1);
  const __m128d highLimit = _mm_set1_pd(lptol::INF_MINUS_1);
  const __m128d magnitudeBits = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m128d largestPair = _mm_set1_pd(largest);
  __m128i counts = _mm_setzero_si128();
  __m128d unordered = _mm_setzero_pd();
  __m128d within = _mm_castsi128_pd(_mm_set1_epi64x(-1));
  for (; j + 1 <= n; j += 2) {
    const __m128d lb = _mm_loadu_pd(lower + j);
    const __m128d ub = _mm_loadu_pd(upper + j);
    const __m128d bothInfinite = _mm_and_pd(_mm_cmplt_pd(lb, lowLimit), _mm_cmpgt_pd(ub, highLimit));
    counts = _mm_sub_epi64(counts, _mm_castpd_si128(bothInfinite));  // a lane's mask is -1 or 0
    unordered = _mm_or_pd(unordered, _mm_cmpunord_pd(lb, ub));
    if constexpr (withObjective)
      within = _mm_and_pd(within,
                          _mm_cmple_pd(_mm_and_pd(_mm_loadu_pd(objective + j), magnitudeBits), largestPair));
  }
  count = _mm_cvtsi128_si64(counts) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(counts, counts));
  nan = _mm_movemask_pd(unordered) != 0;
  if constexpr (withObjective) finite = _mm_movemask_pd(within) == 3;
#endif
  for (; j <= n; ++j) {
    count += lowerIsInfinite(lower[j]) && upperIsInfinite(upper[j]) ? 1 : 0;
    nan |= std::isnan(lower[j]) | std::isnan(upper[j]);
    if constexpr (withObjective) finite &= std::fabs(objective[j]) <= largest;
  }
  anyNaN = nan;
  if constexpr (withObjective) objectiveFinite = finite;
  return static_cast<int>(count);
}

}  // namespace

namespace {

// Whether every one of c[1..n] is finite (|c| at most the largest double: false for NaN and
// infinity). Two values at a time where the processor has SSE2, by the same comparison.
bool allFinite(const double* c, int n) {
  constexpr double largest = std::numeric_limits<double>::max();
  int j = 1;
  bool finite = true;
#if defined(__x86_64__)
  const __m128d magnitudeBits = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m128d limit = _mm_set1_pd(largest);
  __m128d within = _mm_castsi128_pd(_mm_set1_epi64x(-1));
  for (; j + 1 <= n; j += 2)
    within = _mm_and_pd(within, _mm_cmple_pd(_mm_and_pd(_mm_loadu_pd(c + j), magnitudeBits), limit));
  finite = _mm_movemask_pd(within) == 3;
#endif
  for (; j <= n; ++j) finite &= std::fabs(c[j]) <= largest;
  return finite;
}

}  // namespace

void Dorvat::validateUserProblem(bool boundsMayBeNaN, bool objectiveFinite) const {
  // The usual linear problem without rows, whose bounds hold no NaN and whose objective row
  // holds every variable: only its objective is tested (or taken as the caller found it), after
  // the range checks of the full walk below; when a coefficient is not finite, the walk runs
  // and refuses it.
  const int n = m_NumberOfVariables;
  if (!boundsMayBeNaN && !m_TargetValueSet && m_NumberOfConstraints == 0) {
    m_LowerBounds.checkedRange(1, n);
    m_UpperBounds.checkedRange(1, n);
    m_TargetValue.checkedRange(1, n);
    if (objectiveFinite) return;
    const LpArray<double>& objective = m_ConstraintCoefficient[0];
    if (objective.size() > n && allFinite(objective.checkedRange(1, n), n)) return;
  }
  walkUserProblem(boundsMayBeNaN);
}

void Dorvat::walkUserProblem(bool boundsMayBeNaN) const {
  const int n = m_NumberOfVariables;
  // The variable arrays hold n + 1 elements (they are sized with the count): checked once.
  const double* lower = m_LowerBounds.checkedRange(1, n);
  const double* upper = m_UpperBounds.checkedRange(1, n);
  const double* target = m_TargetValue.checkedRange(1, n);
  // One pass tells whether any bound (or target) is NaN; only then does the element walk
  // find the first one and refuse it. The bounds' pass is the caller's when it has made one.
  bool anyNaN = false;
  if (boundsMayBeNaN)
    for (int j = 1; j <= n; ++j) anyNaN |= std::isnan(lower[j]) | std::isnan(upper[j]);
  if (m_TargetValueSet)
    for (int j = 1; j <= n; ++j) anyNaN |= std::isnan(target[j]);
  for (int j = 1; anyNaN && j <= n; ++j) {
    if (std::isnan(lower[j]) || std::isnan(upper[j]))
      throw std::domain_error("variable " + std::to_string(j) + " has a bound that is not a number");
    if (m_TargetValueSet && std::isnan(target[j]))
      throw std::domain_error("variable " + std::to_string(j) + " has a target value that is not a number");
  }
  // A NaN or infinite coefficient in a row or in the linear objective would be passed over
  // (NaN) or turn whole rows into NaN (infinity) in the simplex routines, which would then
  // report a point that cannot meet it as solved: the solve is refused instead.
  // The text naming the row (`where`) is composed only for a refusal. A row shorter than the
  // variables (sized before a later SetNumberOfVariables) is read element by element, so that
  // its range failure comes where it did.
  auto checkRow = [n](const LpArray<double>& row, auto&& where) {
    const bool whole = row.size() > n;
    const double* c = whole ? row.checkedRange(1, n) : nullptr;
    if (whole && allFinite(c, n)) return;  // a whole row whose every coefficient is finite
    for (int j = 1; j <= n; ++j) {
      const double v = whole ? c[j] : row[j];
      if (std::isnan(v)) throw std::domain_error(where() + " has a coefficient that is not a number");
      if (std::isinf(v)) throw std::domain_error(where() + " has an infinite coefficient");
    }
  };
  if (!m_TargetValueSet) checkRow(m_ConstraintCoefficient[0], [] { return std::string("the objective"); });
  for (int i = 1; i <= m_NumberOfConstraints; ++i) {
    if (std::isnan(m_ConstraintRHS[i]))
      throw std::domain_error("constraint " + std::to_string(i) +
                              " has a right-hand side that is not a number");
    checkRow(m_ConstraintCoefficient[i], [i] { return "constraint " + std::to_string(i); });
  }
}

bool Dorvat::copyUserProblem() {
  const int n = m_NumberOfVariables;
  const int m = m_NumberOfConstraints;
  userVariables = n;
  // Bounds, kinds and targets. A target below -(2^50 - 1) means none, on every column.
  const double noTarget = -lptol::INF;
  int partner = n;
  const double* lower = m_LowerBounds.checkedRange(1, n);
  const double* upper = m_UpperBounds.checkedRange(1, n);
  const double* targets = m_TargetValue.checkedRange(1, n);
  const bool* integer = m_Integer.checkedRange(1, n);
  // The working columns 1..N (a partner is at most N) and the maps of the user variables,
  // checked once.
  int* ksign = KSIGN.checkedRange(1, N);
  double* plb = PLB.checkedRange(1, N);
  double* pub = PUB.checkedRange(1, N);
  int* sign = userSign.checkedRange(1, n);
  int* partners = userPartner.checkedRange(1, n);
  bool anyInteger = false;
  for (int j = 1; j <= n; ++j) {
    const double lb = lower[j];
    const double ub = upper[j];
    const double target = targets[j];
    const bool hasTarget = !(target < -lptol::INF_MINUS_1);
    anyInteger |= integer[j];
    const int kind = integer[j] ? 2 : 1;  // as DorvatSetInteger stores it
    ksign[j] = kind;
    sign[j] = 1;
    if (lowerIsInfinite(lb) && upperIsInfinite(ub)) {
      // x = y - z with y, z >= 0; each part takes the side of the target it lies on.
      partners[j] = ++partner;
      partnerOwner[partner] = j;
      ksign[partner] = kind;
      plb[j] = 0.0;
      pub[j] = lptol::INF;
      plb[partner] = 0.0;
      pub[partner] = lptol::INF;
      if (m_TargetValueSet) {
        DorvatSetXTARG(j, hasTarget ? std::max(target, 0.0) : noTarget);
        DorvatSetXTARG(partner, hasTarget ? std::max(-target, 0.0) : noTarget);
      }
    } else if (lowerIsInfinite(lb) && !(ub < lb)) {
      // x = -y with y >= -u.
      sign[j] = -1;
      plb[j] = -ub;
      pub[j] = lptol::INF;
      if (m_TargetValueSet) DorvatSetXTARG(j, hasTarget ? std::max(-target, -lptol::INF_MINUS_1) : noTarget);
    } else {
      plb[j] = lb;
      pub[j] = ub;
      if (m_TargetValueSet) DorvatSetXTARG(j, target);
    }
  }
  // The objective and the rows, each column with its sign; the negative part of a split
  // variable is its column negated.
  auto setColumn = [this](int i, int j, double v) {
    DorvatSetMatrix(i, j, userSign[j] * v);
    if (userPartner[j] != 0) DorvatSetMatrix(i, userPartner[j], -v);
  };
  // The objective goes to a(1, j), columns 1..N of A's row 1.
  const LpArray<double>& objective = m_ConstraintCoefficient[0];
  if (n >= 1 && objective.size() > n) {
    const double* source = objective.checkedRange(1, n);
    double* cells =
        A.checkedRange(std::int64_t{LN2} + 1, std::int64_t{LN2} + N) + LN2;  // a(1, c) is cells[c]
    for (int j = 1; j <= n; ++j) {
      const double v = source[j];
      cells[j] = sign[j] * v;
      if (partners[j] != 0) cells[partners[j]] = -v;
    }
  } else {
    for (int j = 1; j <= n; ++j) setColumn(0, j, objective[j]);
  }
  // The rows' columns: 1..n of the user arrays, and in A's row i + 1 the columns 2..N + 1
  // (a partner is at most N), each range checked once per row. A user row shorter than the
  // variables (sized before a later SetNumberOfVariables) is copied element by element, so
  // that its range failure comes where it did.
  const std::int64_t stride = LN2;
  for (int i = 1; i <= m; ++i) {
    DorvatSetConstraintType(i, m_ConstraintTypes[i]);
    DorvatSetRHS(i, m_ConstraintRHS[i]);
    const LpArray<double>& row = m_ConstraintCoefficient[i];
    if (n >= 1 && row.size() > n) {
      const double* source = row.checkedRange(1, n);
      const std::int64_t first = (std::int64_t{i} + 1) * stride;
      double* cells =
          A.checkedRange(first + 2, first + std::int64_t{N} + 1) + first;  // a(i + 1, c) is cells[c]
      for (int j = 1; j <= n; ++j) {
        const double v = source[j];
        cells[j + 1] = sign[j] * v;
        if (partners[j] != 0) cells[partners[j] + 1] = -v;
      }
    } else {
      for (int j = 1; j <= n; ++j) setColumn(i, j, row[j]);
    }
    // A row bounded by the solver's infinity on its open side (a >= row with right-hand side
    // -2^50, a <= row with 2^50) is always met. Kept as it stands, its slack would have the
    // finite range 2^50 and pass it as soon as the row's left side moves inward; it is
    // stored as the empty row 0 <= 0 instead.
    const double b = a(std::int64_t{i} + 1, 1);
    if ((ITYPE[i] == -1 && b <= -lptol::INF) || (ITYPE[i] == 1 && b >= lptol::INF)) {
      for (int c = 1; c <= ORIG_N + 1; ++c) a(std::int64_t{i} + 1, c) = 0.0;
    }
  }
  return anyInteger;
}

bool Dorvat::clampAndCopyWithoutRows() {
  // CheckVariables' clamp and copyUserProblem's bounds, kinds and objective, variable by
  // variable: each variable's copy reads only its own clamped bounds, so the values are those
  // of the two passes. No variable is free (N is n) and no target is set, so no target is
  // clamped or copied and no partner is made; the partner map stays all zero.
  const int n = m_NumberOfVariables;
  userVariables = n;
  double* lower = m_LowerBounds.checkedRange(1, n);
  double* upper = m_UpperBounds.checkedRange(1, n);
  const bool* integer = m_Integer.checkedRange(1, n);
  const double* source = m_ConstraintCoefficient[0].checkedRange(1, n);
  int* ksign = KSIGN.checkedRange(1, n);
  double* plb = PLB.checkedRange(1, n);
  double* pub = PUB.checkedRange(1, n);
  int* sign = userSign.checkedRange(1, n);
  double* cells = A.checkedRange(std::int64_t{LN2} + 1, std::int64_t{LN2} + n) + LN2;  // a(1, c) is cells[c]
  const double tolround = TOLROUND;
  bool anyInteger = false;
  bool empty = false;
  int j = 1;
#if defined(__x86_64__)
  // The usual pair of columns first, two at a time: continuous, both bounds finite and within
  // 2^50 - 1, the range below 2^50 and not empty. The clamp keeps such bounds as they are, the
  // copy keeps its sign 1 (KSIGN 1, the bounds themselves, the coefficient times 1.0, each
  // lane the scalar product) and the range test passes. At the first pair that is not of that
  // kind (a NaN fails every test) the steps below take over from it.
  {
    const __m128d lowest = _mm_set1_pd(-lptol::INF_MINUS_1);
    const __m128d highest = _mm_set1_pd(lptol::INF_MINUS_1);
    const __m128d widest = _mm_set1_pd(lptol::INF);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128i ones = _mm_set1_epi32(1);
    for (; j + 1 <= n; j += 2) {
      std::uint16_t wholePair;
      std::memcpy(&wholePair, integer + j, sizeof wholePair);
      const __m128d lb = _mm_loadu_pd(lower + j);
      const __m128d ub = _mm_loadu_pd(upper + j);
      const __m128d kept =
          _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(lb, lowest), _mm_cmple_pd(ub, highest)),
                     _mm_and_pd(_mm_cmplt_pd(_mm_sub_pd(ub, lb), widest), _mm_cmple_pd(lb, ub)));
      if (wholePair != 0 || _mm_movemask_pd(kept) != 3) break;
      _mm_storeu_pd(plb + j, lb);
      _mm_storeu_pd(pub + j, ub);
      _mm_storeu_pd(cells + j, _mm_mul_pd(one, _mm_loadu_pd(source + j)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(ksign + j), ones);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(sign + j), ones);
    }
  }
#endif
  for (; j <= n; ++j) {
    // CheckVariables.
    lpbounds::clampUserBounds(lower[j], upper[j], integer[j]);
    const double lb = lower[j];
    const double ub = upper[j];
    // copyUserProblem.
    const bool whole = integer[j];
    anyInteger |= whole;
    const int kind = whole ? 2 : 1;
    ksign[j] = kind;
    sign[j] = 1;
    double workingLower = lb;
    double workingUpper = ub;
    if (lowerIsInfinite(lb) && !(ub < lb)) {
      sign[j] = -1;
      workingLower = -ub;
      workingUpper = lptol::INF;
    }
    plb[j] = workingLower;
    pub[j] = workingUpper;
    cells[j] = sign[j] * source[j];
    // The solve driver's test of an empty range (an integer variable's by its bounds
    // rounded inward).
    if (whole)
      empty |= !(lpbounds::wholeLowerBound(workingLower, tolround) <=
                 lpbounds::wholeUpperBound(workingUpper, tolround));
    else
      empty |= !(workingLower <= workingUpper);
  }
  emptyRangeLoaded = empty;
  return anyInteger;
}

void Dorvat::prepareWorkingProblem(bool firstIntegerFeasible) {
  const int n = m_NumberOfVariables;
  const int m = m_NumberOfConstraints;
  // 1. Reset the working state (Parameters1 assigns the rest in step 3).
  resetWorkingState();
  int columns = n;
  bool boundsMayBeNaN = true;
  bool objectiveFinite = false;  // the objective found finite by the bounds' pass
  try {
    if (n < 0) throw LpRangeError("Number of variables not set");
    if (m < 0) throw LpRangeError("Number of constraints not set");
    // The sizes are refused before the user arrays are read.
    setWorkingSizes(n, m);
    // The working columns: one per user variable and one more per free variable.
    // Bounds arrays shorter than the variables (sized before a later SetNumberOfVariables) are
    // read element by element, so that their range failure comes where it did.
    // The same pass tells the problem check whether any bound is NaN (nothing changes the
    // bounds before it runs).
    if (m_LowerBounds.size() > n && m_UpperBounds.size() > n) {
      const double* lower = m_LowerBounds.checkedRange(1, n);
      const double* upper = m_UpperBounds.checkedRange(1, n);
      // A problem without rows and targets whose objective row holds every variable: its
      // objective is tested in the same pass (nothing changes it before the problem check,
      // which refuses a coefficient that is not finite in its place).
      const LpArray<double>* objective = m == 0 && !m_TargetValueSet && m_ConstraintCoefficient.size() > 0
                                             ? &m_ConstraintCoefficient[0]
                                             : nullptr;
      if (objective != nullptr && objective->size() > n)
        columns +=
            scanBounds<true>(lower, upper, objective->checkedRange(1, n), n, boundsMayBeNaN, objectiveFinite);
      else
        columns += scanBounds<false>(lower, upper, nullptr, n, boundsMayBeNaN, objectiveFinite);
    } else {
      for (int j = 1; j <= n; ++j)
        if (lowerIsInfinite(m_LowerBounds[j]) && upperIsInfinite(m_UpperBounds[j])) ++columns;
    }
  } catch (...) {
    // Refused before Parameters1: its fields are left as a full reset leaves them.
    clearParameterFields();
    throw;
  }
  // 2. Objective kind and sizes.
  IMAP = m_TargetValueSet ? 1 : 0;
  M = m;
  N = columns;
  // 3. Parameters; a first-integer-feasible solve prunes with an infinite gap.
  Parameters1();
  if (firstIntegerFeasible) X0GAP = lptol::INF;
  // 4. and 5. Working sizes and work arrays (the sizes are set again only when free
  // variables add columns: Parameters1 changes none of them).
  if (columns != n) setWorkingSizes(columns, m);
  allocateLpWorkArrays(columns, m);
  // 6. Start values.
  // MATE, TLB, XMAP, KSIGN, BSTSOL and TESTSOL start all zero: allocateLpWorkArrays has
  // just zero-filled them (indices 1..MN2 and 1..N2 lie inside them); PENUP starts zero when
  // the integer search sizes it.
  // (IPURE, IR, IS, NUMLP, IPIV, INCPIV and INTEG start zero, M and N as step 2 set them:
  // nothing since the reset has changed them.)
  NUMTARGET = 0;
  SENSE = 1.0;
  NFEAS = 1;
  TUB[0] = lptol::INF;
  X0MEET = -lptol::HALF_INF;
  std::fill_n(PUB.checkedRange(1, MN2) + 1, MN2, lptol::INF);
  // The stored problem A and the loaded lower bounds PLB need no start values: the copy of
  // the problem writes every cell and bound that a step reads.
  std::fill_n(ITYPE.checkedRange(1, M2) + 1, M2, 2);
  MAXSPACE = std::min(MAXSPACE, 64);
  // The problem is checked before anything of it changes.
  validateUserProblem(boundsMayBeNaN, objectiveFinite);
  // 7. to 9. Clamp the user bounds and targets in place, the sense, and the copy of the user
  // problem; a working column is integer exactly when its user variable is. Only a plain LP
  // solve leaves the arrays of the quiet block as they are: target values (XMAP, MATE) and
  // free variables (the partner maps) write them from the copy on.
  copiedWithoutRows = rowFreeRoute && m == 0 && IMAP == 0 && N == n && n >= 1 && m_Integer.size() > n &&
                      m_ConstraintCoefficient[0].size() > n;
  bool anyInteger;
  if (copiedWithoutRows) {
    SENSE = m_Minimize ? 1.0 : -1.0;
    anyInteger = clampAndCopyWithoutRows();
  } else {
    CheckVariables();
    SENSE = m_Minimize ? 1.0 : -1.0;
    if (IMAP >= 1 || N != n) markQuietArraysWritten();
    anyInteger = copyUserProblem();
  }
  // 10. Derived state.
  MM = M + 1;
  NN = N + 1;
  MXIPIV = wrapAdd(LIMPIV, 1);
  // (NMINPIV, NMINRHS, NBODERR, NDPIVERR and NUMSETUP are still zero from the reset, and so
  // are II and TRACKPIV: II is DOX0SCALE's 0, which Parameters1 clears, and TRACKPIV is IPIV's
  // 0. Nothing since the reset has changed them.)
  MINPIVERR = 0.0;
  MINBODERR = 1.0;
  TOLINT1 = std::min(TOLINT, TOLINT1);
  if (anyInteger) INTEG = 1;
  if (anyInteger) markQuietArraysWritten();  // the integer search writes A2 and BSTSOL
  plainRowFreeLoad = m == 0 && !anyInteger && IMAP == 0 && N == n && n >= 1;
  runCount.fetch_add(1, std::memory_order_relaxed);
  MAXERROR = lptol::INF;
  SolutionTrial = 0;
}

void Dorvat::buildStartTableau() {
  FinalMIP = false;
  if (IMAP >= 1) {
    NewPremap();
    RISKERR = 0;
    clearTabuAndBasisCounts();
  } else {
    // Preset ends by clearing the risk count and the tabu and basis counts (its end dump only
    // reads): they are cleared already.
    if (rowFreeRoute && plainRowFreeLoad && M == 0 && MM == 1)
      presetWithoutRows();
    else
      Preset();
  }
  NUMINVERT = 0;
  RISKFLAG = 0;
}

double Dorvat::workingValue(int v, bool useWorkingLowerBound) const {
  const int row = LOCI[v];
  double w = row > 0 ? t(row, 1) : 0.0;
  if (KSIGN[v] < 0) w = TUB[v] - w;
  return w + (useWorkingLowerBound ? TLB[v] : PLB[v]);
}

}  // namespace vantorel
