// The construction steps that the distance-based variograms share: the checks of the point and
// value sets, the distance they measure with, and the empirical variogram cloud with its start
// values.
//
// Glossary: p, q the sizes of the two sets; pair k = i*q + j joins point i of the first set
// and point j of the second (self-pairs and both orders included); h[k] the pair's distance,
// g[k] = 0.5 (y1[i] - y2[j])^2 - nugget its semivariance.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "metamodel/CVantorelKrigVarInfo.h"
#include "metamodel/IKrigDistance.h"
#include "metamodel/IKrigVariogram.h"

namespace vantorel {

struct KrigVariogramCloud {
  std::vector<double> h;
  std::vector<double> g;
};

// Raises -10000 "Parameter x1 and y1 need to be the same length" when the first set's points
// and values differ in number, then the same for the second set with x2 and y2.
void checkVariogramSets(const KrigPoints& x1, const std::vector<double>& y1, const KrigPoints& x2,
                        const std::vector<double>& y2);

// A Euclidean distance without a description; with one, a weighted mixed distance over a copy
// of it, brought up to date with the first point set.
std::unique_ptr<IKrigDistance> makeVariogramDistance(const CVantorelKrigVarInfo* varInfo,
                                                     const KrigPoints& x1);

// checkVariogramSets, then makeVariogramDistance: the first steps of every construction.
std::unique_ptr<IKrigDistance> makeCheckedVariogramDistance(const KrigPoints& x1,
                                                            const std::vector<double>& y1,
                                                            const KrigPoints& x2,
                                                            const std::vector<double>& y2,
                                                            const CVantorelKrigVarInfo* varInfo);

// The distance's gradient for the pair at distance h, every entry multiplied by dgamma/dh.
std::vector<double> scaledDistanceGradient(const IKrigDistance& dist, std::span<const double> x1,
                                           std::span<const double> x2, double h, double factor);

// The cloud of all p*q pairs, its size computed in 64 bits (a size the machine cannot hold
// raises std::length_error or std::bad_alloc, which the caller turns into "no system").
KrigVariogramCloud buildVariogramCloud(const IKrigDistance& dist, const KrigPoints& x1,
                                       const std::vector<double>& y1, const KrigPoints& x2,
                                       const std::vector<double>& y2, double nugget);

// The largest semivariance (NaN when one is NaN); 1.0 for an empty cloud.
double startSill(std::span<const double> g);
// The Kahan-compensated mean of the distances, in pair order; 1.0 for an empty cloud.
double meanStartRange(std::span<const double> h);
// The largest distance (NaN when one is NaN); 1.0 for an empty cloud.
double largestStartRange(std::span<const double> h);

}  // namespace vantorel
