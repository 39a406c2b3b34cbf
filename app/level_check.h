// `stravo --check-levels [NAME...]`: proves the levels winnable with the level solver.
#pragma once

#include "app/options.h"
#include "core/solver/level_solver.h"

namespace app {

// Runs the solver on each level named in --check-levels (every level of the settings'
// categories when none is named) with trials made by `makeRuntime`, and prints for each its
// verdict, the candidate paths tried with the share that did their shot's job (the level's
// difficulty) and the winning paths as a touch script; with --save-scripts DIR each winning
// script is also written to DIR/NAME.touch. A won level marked as teaching a curve is played
// once more with straight lines only, which must not win it. With --straight-only every
// level is played with straight lines only. Answers the exit status: 1 naming every level it
// could not win and every curve level that straight lines win, 2 when the check cannot run.
int runLevelCheck(const Options& options, const stravo::core::RuntimeFactory& makeRuntime);

}  // namespace app
