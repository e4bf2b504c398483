// A solution's values by position against a shared name table (see SolutionValues.h).
#include "SolutionValues.h"

#include <stdexcept>

namespace vantorel::api {

// ---- ValueNameTable -----------------------------------------------------------------------

ValueNameTable::ValueNameTable(const ValueNameTable& other)
    : positions(other.positions), names(other.names.size()), orderStale(true) {
  // The map's copy has the buckets and the node order of the original.
  for (const auto& [name, position] : positions) names[position] = &name;
}

std::int64_t ValueNameTable::find(std::string_view name) const {
  const auto found = positions.find(name);
  return found == positions.end() ? -1 : static_cast<std::int64_t>(found->second);
}

std::size_t ValueNameTable::add(std::string_view name) {
  const auto position = static_cast<std::uint32_t>(names.size());
  const auto inserted = positions.emplace(std::string(name), position).first;
  names.push_back(&inserted->first);
  orderStale = true;
  return position;
}

void ValueNameTable::refreshLineOrder() {
  if (!orderStale) return;
  order.clear();
  order.reserve(positions.size());
  for (const auto& entry : positions) order.push_back(entry.second);
  orderStale = false;
}

bool ValueNameTable::holdsExactly(const std::vector<std::pair<std::string_view, double>>& pairs) const {
  if (pairs.size() != names.size()) return false;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].first != *names[i]) return false;
  }
  return true;
}

// ---- SolutionValues -----------------------------------------------------------------------

namespace {

// The tables of this thread's recent replies, tried in turn; a new one replaces the oldest.
struct ReplyTableCache {
  static constexpr std::size_t kEntries = 4;
  std::array<std::shared_ptr<ValueNameTable>, kEntries> tables;
  std::size_t next = 0;
};

ReplyTableCache& replyTables() {
  thread_local ReplyTableCache cache;
  return cache;
}

}  // namespace

SolutionValues::SolutionValues(std::initializer_list<std::pair<std::string_view, double>> values) {
  for (const auto& [name, value] : values) insert_or_assign(name, value);
}

SolutionValues::SolutionValues(const SolutionValues& other)
    : table(other.table), ownsTable(false), first(other.first) {
  if (table && other.ownsTable) {
    // Shared from now on: neither store changes it again. Its line order is set before it is.
    table->refreshLineOrder();
    const_cast<SolutionValues&>(other).ownsTable = false;
  }
  more.reserve(other.more.size());
  for (const auto& block : other.more) more.push_back(std::make_unique<Block>(*block));
}

SolutionValues& SolutionValues::operator=(const SolutionValues& other) {
  if (this != &other) {
    SolutionValues copy(other);
    *this = std::move(copy);
  }
  return *this;
}

SolutionValues::~SolutionValues() = default;

const double* SolutionValues::find(std::string_view name) const {
  if (!table) return nullptr;
  const std::int64_t position = table->find(name);
  return position < 0 ? nullptr : &valueAt(static_cast<std::size_t>(position));
}

double SolutionValues::at(std::string_view name) const {
  const double* value = find(name);
  if (value == nullptr) throw std::out_of_range("no value named " + std::string(name));
  return *value;
}

double& SolutionValues::slot(std::string_view name) {
  const std::int64_t position = table ? table->find(name) : -1;
  if (position >= 0) return valueAt(static_cast<std::size_t>(position));
  const std::size_t added = addName(name);
  reserveValues(added + 1);
  double& value = valueAt(added);
  value = 0.0;
  return value;
}

void SolutionValues::reserveValues(std::size_t size) {
  while (kBlock * (more.size() + 1) < size) more.push_back(std::make_unique<Block>());
}

std::size_t SolutionValues::addName(std::string_view name) {
  if (!table) {
    table = std::make_shared<ValueNameTable>();
    ownsTable = true;
  } else if (!ownsTable) {
    const std::shared_ptr<ValueNameTable> shared = std::move(table);
    if (shared->keepsExtension) {
      std::scoped_lock lock(shared->extensionLock);
      const ValueNameTable* extension = shared->extension.get();
      if (extension != nullptr && extension->nameAt(shared->size()) == name) {
        table = shared->extension;
        return shared->size();
      }
      if (extension == nullptr) {
        auto extended = std::make_shared<ValueNameTable>(*shared);
        extended->add(name);
        extended->refreshLineOrder();
        shared->extension = extended;
        table = std::move(extended);
        return shared->size();
      }
    }
    table = std::make_shared<ValueNameTable>(*shared);
    ownsTable = true;
  }
  return table->add(name);
}

SolutionValues SolutionValues::fromReplyPairs(const std::vector<std::pair<std::string_view, double>>& pairs) {
  SolutionValues values;
  if (pairs.empty()) return values;
  ReplyTableCache& cache = replyTables();
  for (const std::shared_ptr<ValueNameTable>& cached : cache.tables) {
    if (cached && cached->holdsExactly(pairs)) {
      values.table = cached;
      values.reserveValues(pairs.size());
      for (std::size_t i = 0; i < pairs.size(); ++i) values.valueAt(i) = pairs[i].second;
      return values;
    }
  }
  for (const auto& [name, value] : pairs) values.insert_or_assign(name, value);
  // The names of this reply become a table of the cache, shared from now on.
  values.table->refreshLineOrder();
  values.table->keepsExtension = true;
  values.ownsTable = false;
  cache.tables[cache.next] = values.table;
  cache.next = (cache.next + 1) % ReplyTableCache::kEntries;
  return values;
}

}  // namespace vantorel::api
