// Decision tree growth: feature subsets, the optimal two-class split of one feature, and the
// depth-first, left-first growth that fixes which random numbers each node draws.
//
// Split loss of a threshold between groups t-1 and t of the sorted distinct values:
//   (QL/nL - (SL/nL)^2) * nL + (QR/nR - (SR/nR)^2) * nR
// with n, S, Q the count, sum and sum of squares of the responses on each side: the sum of
// squared deviations from each side's mean. The groups are scanned once with running totals.
#include "numeric/DecisionTree.h"

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/Numbers.h"

namespace vantorel {
namespace {

// Grows a binary partition tree over training rows and routes points through it. The constructor
// checks the input, makes the root and hands row pointers to build, which draws candidate features
// for a node with shuffle, scans their thresholds with partitionJenks and divides the rows between
// two new nodes. evaluate later repeats the same totalLess test on a query point. All nodes draw
// from one generator, so the order in which they are processed is part of the result.
double sideLoss(double sum, double squares, std::int32_t count) {
  const double n = static_cast<double>(count);
  const double mean = sum / n;
  return (squares / n - mean * mean) * n;
}

// Only the right side may be empty. The left needs at least one row, or sideLoss divides by zero;
// partitionJenks ensures this by starting with the first group on the left.
double splitLoss(double sL, double qL, std::int32_t nL, double sR, double qR, std::int32_t nR) {
  const double right = nR < 1 ? 0.0 : sideLoss(sR, qR, nR);
  return sideLoss(sL, qL, nL) + right;
}

}  // namespace

std::int32_t DecisionTree::featuresPerSplit(std::size_t d) {
  return toInt32(std::floor(std::sqrt(static_cast<double>(d))));
}

// 500 rows give log10 = 2.7 and so 3; build raises results below 2 to 2.
std::int32_t DecisionTree::minimumSize(std::size_t N) {
  return toInt32(std::ceil(std::log10(static_cast<double>(N))));
}

// Each node has its own allocation, so references and child pointers stay valid while the vector
// grows.
DecisionTree::Node& DecisionTree::newNode(std::int32_t id) {
  nodes.push_back(std::make_unique<Node>());
  nodes.back()->id = id;
  return *nodes.back();
}

DecisionTree::DecisionTree(const Rows& rows, const std::vector<double>& responses, std::int64_t seed)
    : random(static_cast<std::uint64_t>(seed)) {
  // The root exists before the empty check, so getRoot works on a tree without training rows,
  // which is a single leaf.
  Node& root = newNode(1);
  if (rows.empty()) return;
  const std::size_t d = rows[0].size();
  for (const std::vector<double>& row : rows) {
    if (row.size() < d) throw std::out_of_range("A training row has fewer features than the first.");
  }
  if (responses.size() < rows.size()) throw std::out_of_range("Fewer responses than training rows.");
  std::vector<const std::vector<double>*> all;
  all.reserve(rows.size());
  for (const std::vector<double>& row : rows) all.push_back(&row);
  const std::vector<double> rootResponses(responses.begin(),
                                          responses.begin() + static_cast<std::ptrdiff_t>(rows.size()));
  build(root, all, rootResponses, featuresPerSplit(d), minimumSize(rows.size()));
}

// A partial Fisher-Yates shuffle: with d = 5 and k = 2, position 0 swaps with one of 0..4, then
// position 1 with one of 1..4. It makes k nextInt calls even when k = d, and later nodes depend on
// that count.
std::vector<std::int32_t> DecisionTree::shuffle(std::int32_t d, std::int32_t k) {
  if (d < 0 || k < 0 || k > d) throw std::out_of_range("Feature subset larger than the feature count.");
  std::vector<std::int32_t> order(static_cast<std::size_t>(d));
  for (std::int32_t i = 0; i < d; ++i) order[i] = i;
  for (std::int32_t i = 0; i < k; ++i) {
    const std::int32_t j = i + random.nextInt(d - i);
    std::swap(order[i], order[j]);
  }
  order.resize(static_cast<std::size_t>(k));
  return order;
}

DecisionTree::Partition DecisionTree::partitionJenks(const std::vector<const std::vector<double>*>& rows,
                                                     const std::vector<double>& responses,
                                                     std::int32_t feature) {
  // Equal values share a group, so no threshold can separate them. TotalLess also gives NaN a
  // place; plain < would break the map's ordering.
  std::map<double, SSAccumulator, TotalLess> groups;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double v = rows[i]->at(static_cast<std::size_t>(feature));
    const double r = responses.at(i);
    SSAccumulator& g = groups[v];
    g.n += 1;
    g.y += r;
    g.y2 += r * r;
  }
  Partition best;
  if (groups.empty()) {
    best.loss = std::numeric_limits<double>::quiet_NaN();
    return best;
  }
  auto it = groups.begin();
  // A constant feature offers no threshold: all rows count as right, and nL = 0 tells build not to
  // split.
  if (groups.size() == 1) {
    const SSAccumulator& g = it->second;
    const double n = static_cast<double>(g.n);
    const double mean = g.y / n;
    best.value = it->first;
    best.nL = 0;
    best.nR = g.n;
    best.loss = g.y2 / n - mean * mean;
    return best;
  }
  std::int32_t nL = it->second.n;
  double sL = it->second.y;
  double qL = it->second.y2;
  std::int32_t nR = 0;
  double sR = 0.0;
  double qR = 0.0;
  for (auto right = std::next(it); right != groups.end(); ++right) {
    nR += right->second.n;
    sR += right->second.y;
    qR += right->second.y2;
  }
  auto threshold = std::next(it);
  best.value = threshold->first;
  best.nL = nL;
  best.nR = nR;
  best.loss = splitLoss(sL, qL, nL, sR, qR, nR);
  // Each step moves one group left and makes the next value the threshold. Values 1, 2, 3 with
  // responses 0, 0, 6 start at threshold 2 with loss 18; moving group 2 gives threshold 3 with
  // loss 0, nL = 2 and nR = 1.
  for (auto moved = threshold, next = std::next(threshold); next != groups.end(); ++moved, ++next) {
    const SSAccumulator& g = moved->second;
    nR -= g.n;
    sR -= g.y;
    qR -= g.y2;
    nL += g.n;
    sL += g.y;
    qL += g.y2;
    const double loss = splitLoss(sL, qL, nL, sR, qR, nR);
    // The strict comparison keeps the lowest threshold on a tie, and a NaN loss never replaces the
    // current one.
    if (best.loss > loss) {
      best.value = next->first;
      best.nL = nL;
      best.nR = nR;
      best.loss = loss;
    }
  }
  return best;
}

void DecisionTree::build(Node& root, const std::vector<const std::vector<double>*>& rows,
                         const std::vector<double>& responses, std::int32_t m, std::int32_t c) {
  // Depth-first, left subtree before right, on an explicit stack so that deep trees cannot
  // exhaust the call stack; the order of the random draws is that of the recursive growth.
  struct Pending {
    Node* node;
    std::vector<const std::vector<double>*> rows;
    std::vector<double> responses;
  };
  std::vector<Pending> stack;
  stack.push_back(Pending{&root, rows, responses});
  const std::int32_t minimum = std::max<std::int32_t>(2, c);
  const double largest = std::numeric_limits<double>::max();
  while (!stack.empty()) {
    Pending work = std::move(stack.back());
    stack.pop_back();
    Node& node = *work.node;
    // Small nodes stop before shuffle and so consume no random numbers; drawing first would change
    // all later nodes.
    if (work.rows.size() < static_cast<std::size_t>(minimum)) continue;

    const std::size_t features = work.rows[0]->size();
    if (features > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("Too many features.");
    const std::vector<std::int32_t> candidates = shuffle(static_cast<std::int32_t>(features), m);
    bool qualified = false;
    std::int32_t nL = 0;
    std::int32_t nR = 0;
    for (std::int32_t f : candidates) {
      const Partition p = partitionJenks(work.rows, work.responses, f);
      if (p.loss < largest) {
        node.xidx = f;
        node.x = p.value;
        nL = p.nL;
        nR = p.nR;
        qualified = true;
      }
    }
    // The children stay null, so the node is a leaf even if xidx and x were written. Past this
    // line both sides have rows, so each child is smaller than its parent and growth ends.
    if (!qualified || nL == 0 || nR == 0) continue;

    Pending left{nullptr, {}, {}};
    Pending right{nullptr, {}, {}};
    left.rows.reserve(static_cast<std::size_t>(nL));
    left.responses.reserve(static_cast<std::size_t>(nL));
    right.rows.reserve(static_cast<std::size_t>(nR));
    right.responses.reserve(static_cast<std::size_t>(nR));
    const std::size_t column = static_cast<std::size_t>(node.xidx);
    for (std::size_t i = 0; i < work.rows.size(); ++i) {
      Pending& side = totalLess(work.rows[i]->at(column), node.x) ? left : right;
      side.rows.push_back(work.rows[i]);
      side.responses.push_back(work.responses[i]);
    }
    // The root 1 gets children 3 and 4, and node 3 gets 7 and 8. Wrapping avoids signed overflow
    // in deep trees.
    Node& leftNode = newNode(wrapAdd(wrapMul(node.id, 2), 1));
    Node& rightNode = newNode(wrapAdd(wrapMul(node.id, 2), 2));
    node.left = &leftNode;
    node.right = &rightNode;
    left.node = &leftNode;
    right.node = &rightNode;
    // The stack is last in, first out: pushing right first lets the whole left subtree draw its
    // random numbers before the right one.
    stack.push_back(std::move(right));
    stack.push_back(std::move(left));
  }
}

const DecisionTree::Node& DecisionTree::evaluate(const Node& node, const std::vector<double>& q) {
  const Node* current = &node;
  // A NaN coordinate is below no threshold and goes right. The returned leaf belongs to the tree
  // and must not outlive it.
  while (!current->isLeaf()) {
    const double v = q.at(static_cast<std::size_t>(current->xidx));
    current = totalLess(v, current->x) ? current->left : current->right;
  }
  return *current;
}

}  // namespace vantorel
