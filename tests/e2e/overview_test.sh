#!/usr/bin/env bash
# The headless runner's walk to the overview (headless_walk_to_overview,
# which scripts/run, scripts/screenshot and the frame-time benchmark show or
# time): from the start it turns right and steps back until the floor and
# all three shipped models are in view, each of them whole.
# Usage: overview_test.sh <path to plovin>
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"
# shellcheck disable=SC2119 # the default screen
headless_start_xvfb
e2e_start_plovin "$PLOVIN_ROOT/Data/Models"
headless_walk_to_overview

# Where each model stands in the overview, WxH+X+Y, with some 15 pixels to
# spare around it, and the least of its pixels that must show there (about
# half of what it covers).
declare -A where=(
    [torus]=180x190+465+190
    [sphere]=170x130+355+370
    [top]=230x150+765+410)
declare -A least=([torus]=7500 [sphere]=5000 [top]=4500)

total=$(e2e_model_pixels overview)
inside=0
for model in torus sphere top; do
    count=$(e2e_model_pixels overview "${where[$model]}")
    ((count >= least[$model])) ||
        e2e_fail "only $count pixels of the $model in ${where[$model]} (at least ${least[$model]})"
    inside=$((inside + count))
done
# The regions keep away from the window's edges: with every model pixel in
# them, no model is cut off by the edge.
((total == inside)) ||
    e2e_fail "$((total - inside)) of the $total model pixels lie outside the three models' places"
floor=$(e2e_count_not overview 242 242 242 1024x300+0+468)
((floor > 10000)) || e2e_fail "only $floor floor pixels in the bottom of the overview"
e2e_pass "overview: the floor and the three models whole, $total model pixels in their places"
