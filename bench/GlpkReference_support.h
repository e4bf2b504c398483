// The comparison side of lp_bench: solves a corpus instance with GLPK's C library.
//
// The whole round trip is one call, as the engine's solver does it: build the problem from the
// instance (columns with bounds and integrality, rows of kind LE/EQ/GE, objective and sense),
// solve it (the primal simplex without presolve for LPs; branch and cut with GLPK's presolver
// for instances with integer columns), read status, objective and point, free the problem.
// GLPK aborts the process on invalid arguments, so the instance is checked first.
#pragma once

#include <glpk.h>

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/LpCorpus_support.h"

namespace vantorel::test {

struct GlpkAnswer {
  CorpusStatus status = CorpusStatus::Optimal;
  double objective = 0.0;  // only for CorpusStatus::Optimal
  std::vector<double> x;   // column values, only for CorpusStatus::Optimal
};

class GlpkReference {
 public:
  // Silences GLPK's terminal output for the whole process.
  static void quiet() { glp_term_out(GLP_OFF); }

  // Throws std::invalid_argument for an instance GLPK cannot take and std::runtime_error
  // when GLPK reports a failure that is not a status of the problem.
  static GlpkAnswer solve(const LpCorpusInstance& inst) {
    check(inst);
    Problem p;
    glp_set_obj_dir(p.lp, inst.minimize ? GLP_MIN : GLP_MAX);
    if (inst.m > 0) glp_add_rows(p.lp, inst.m);
    if (inst.n > 0) glp_add_cols(p.lp, inst.n);
    bool integer = false;
    for (int j = 1; j <= inst.n; ++j) {
      const double lo = inst.lower[static_cast<std::size_t>(j - 1)];
      const double up = inst.upper[static_cast<std::size_t>(j - 1)];
      glp_set_col_bnds(p.lp, j, lo == up ? GLP_FX : GLP_DB, lo, up);
      glp_set_obj_coef(p.lp, j, inst.objective[static_cast<std::size_t>(j - 1)]);
      if (inst.integer[static_cast<std::size_t>(j - 1)]) {
        glp_set_col_kind(p.lp, j, GLP_IV);
        integer = true;
      }
    }
    // GLPK's matrix arrays are 1-based: element 0 is unused.
    std::vector<int> ia(1, 0), ja(1, 0);
    std::vector<double> ar(1, 0.0);
    for (int i = 1; i <= inst.m; ++i) {
      const CorpusRow& row = inst.rows[static_cast<std::size_t>(i - 1)];
      switch (row.kind) {
        case CorpusRowKind::LE:
          glp_set_row_bnds(p.lp, i, GLP_UP, 0.0, row.rhs);
          break;
        case CorpusRowKind::EQ:
          glp_set_row_bnds(p.lp, i, GLP_FX, row.rhs, row.rhs);
          break;
        case CorpusRowKind::GE:
          glp_set_row_bnds(p.lp, i, GLP_LO, row.rhs, 0.0);
          break;
      }
      for (int j = 1; j <= inst.n; ++j) {
        const double a = row.coefficients[static_cast<std::size_t>(j - 1)];
        if (a == 0.0) continue;
        ia.push_back(i);
        ja.push_back(j);
        ar.push_back(a);
      }
    }
    glp_load_matrix(p.lp, static_cast<int>(ia.size() - 1), ia.data(), ja.data(), ar.data());
    return integer ? solveMip(p.lp, inst.n) : solveLp(p.lp, inst.n);
  }

 private:
  // Owns one GLPK problem object.
  struct Problem {
    glp_prob* lp = glp_create_prob();
    Problem() = default;
    Problem(const Problem&) = delete;
    Problem& operator=(const Problem&) = delete;
    ~Problem() { glp_delete_prob(lp); }
  };

  static void check(const LpCorpusInstance& inst) {
    const auto n = static_cast<std::size_t>(inst.n);
    if (inst.n < 0 || inst.m < 0 || inst.objective.size() != n || inst.lower.size() != n ||
        inst.upper.size() != n || inst.integer.size() != n ||
        inst.rows.size() != static_cast<std::size_t>(inst.m)) {
      throw std::invalid_argument(inst.name + ": inconsistent sizes");
    }
    for (std::size_t j = 0; j < n; ++j) {
      if (!std::isfinite(inst.lower[j]) || !std::isfinite(inst.upper[j]) || inst.lower[j] > inst.upper[j]) {
        throw std::invalid_argument(inst.name + ": bad bounds of column " + std::to_string(j + 1));
      }
    }
    for (const CorpusRow& row : inst.rows) {
      if (row.coefficients.size() != n) throw std::invalid_argument(inst.name + ": row of wrong length");
    }
  }

  static GlpkAnswer solveLp(glp_prob* lp, int n) {
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    const int rc = glp_simplex(lp, &parm);
    if (rc != 0) throw std::runtime_error("glp_simplex failed with code " + std::to_string(rc));
    GlpkAnswer answer;
    switch (glp_get_status(lp)) {
      case GLP_OPT:
        answer.status = CorpusStatus::Optimal;
        answer.objective = glp_get_obj_val(lp);
        for (int j = 1; j <= n; ++j) answer.x.push_back(glp_get_col_prim(lp, j));
        break;
      case GLP_NOFEAS:
        answer.status = CorpusStatus::Infeasible;
        break;
      case GLP_UNBND:
        answer.status = CorpusStatus::Unbounded;
        break;
      default:
        throw std::runtime_error("glp_simplex ended without a final status");
    }
    return answer;
  }

  static GlpkAnswer solveMip(glp_prob* lp, int n) {
    glp_iocp parm;
    glp_init_iocp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    parm.presolve = GLP_ON;  // solves the relaxation itself and reports an infeasible one
    const int rc = glp_intopt(lp, &parm);
    GlpkAnswer answer;
    if (rc == GLP_ENOPFS) {
      answer.status = CorpusStatus::Infeasible;
      return answer;
    }
    if (rc == GLP_ENODFS) {
      answer.status = CorpusStatus::Unbounded;
      return answer;
    }
    if (rc != 0) throw std::runtime_error("glp_intopt failed with code " + std::to_string(rc));
    switch (glp_mip_status(lp)) {
      case GLP_OPT:
        answer.status = CorpusStatus::Optimal;
        answer.objective = glp_mip_obj_val(lp);
        for (int j = 1; j <= n; ++j) answer.x.push_back(glp_mip_col_val(lp, j));
        break;
      case GLP_NOFEAS:
        answer.status = CorpusStatus::Infeasible;
        break;
      default:
        throw std::runtime_error("glp_intopt ended without a final status");
    }
    return answer;
  }
};

}  // namespace vantorel::test
