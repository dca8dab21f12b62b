#!/usr/bin/env bash
# The whole scene end to end with the shipped model files: the three load
# reports come first, before GLUT is even started; the models show in the
# material's colours where their placements put them, against the
# background and the floor; and walking changes the view.
# Usage: scene_test.sh <path to plovin> <model name>...
#   (the scene's model names in loading order, as the build lists them)
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
(($# >= 2)) || headless_fail "usage: $0 <path to plovin> <model name>..."
e2e_init "$1"
shift
models=("$@")

shipped_models=$PLOVIN_ROOT/Data/Models

expected_reports() {
    local model
    for model in "${models[@]}"; do
        e2e_expected_report "$shipped_models" "$model"
    done
}
expected_reports >"$HEADLESS_TMP/expected.log"
for model in "${models[@]}"; do
    e2e_expected_report "$shipped_models" "$model" | grep -Eq '^[1-9][0-9]* Vertexs, [1-9][0-9]* Normals, 0 TexCoord, [1-9][0-9]* Faces $' ||
        e2e_fail "$model.obj should have vertices, normals and faces and no texture coordinates"
done

# Reports before GLUT: with no X server to open, GLUT gives up at its
# start, and by then all three reports are out.
nodisplay="$HEADLESS_TMP/nodisplay"
mkdir -p "$nodisplay/Data/Models"
cp "$shipped_models"/*.obj "$nodisplay/Data/Models/"
status=0
(cd "$nodisplay" && exec env -u DISPLAY timeout "$HEADLESS_TIMEOUT" "$HEADLESS_PLOVIN" \
    >"$HEADLESS_TMP/nodisplay.log" 2>"$HEADLESS_TMP/nodisplay.err") || status=$?
((status != 0 && status != 124)) || e2e_fail "without a display the program ended with $status"
diff "$HEADLESS_TMP/expected.log" "$HEADLESS_TMP/nodisplay.log" >&2 ||
    e2e_fail "reports before GLUT start differ from the expected ones"
e2e_pass "${models[*]} reported in order, file opened, before GLUT starts"

# Surfaces facing the light near the eye are bright yellow.
lit_pixels() { e2e_blue_free_pixels "$1" G 85% "${2:-}"; }

# Three views, by where the pointer ends up (the turn depends only on that,
# 0.4 degrees per pixel across and 0.2 down, from (320, 240)):
#   ahead:  the start view; the sphere at (10, 0, -10) fills the right edge
#   torus:  90 degrees right and 45 up, straight at the torus at (15, 25, 0)
#   spin:   135 degrees right and 19.6 down, at the top's tip at (20, 0, 20)
views=("ahead 320 240" "torus 545 15" "spin 658 338")

shoot_views() {
    local tag=$1 view name x y
    for view in "${views[@]}"; do
        read -r name x y <<<"$view"
        headless_pointer "$x" "$y"
        # Wait for the turn to show before waiting for stillness.
        if [[ $name != ahead ]]; then
            headless_wait_changed "$tag-ahead" "$tag-$name.turning"
        fi
        headless_wait_settled "$tag-$name"
    done
}

# shellcheck disable=SC2119 # the default screen
headless_start_xvfb

# A frame drawn with the model files removed: floor and background only.
e2e_start_plovin
headless_pointer 320 240
shoot_views bare
headless_stop_plovin
for view in "${views[@]}"; do
    read -r name _ <<<"$view"
    bare=$(e2e_model_pixels "bare-$name")
    ((bare == 0)) || e2e_fail "$bare model-coloured pixels in the $name view without models"
done

e2e_start_plovin "$shipped_models"
diff "$HEADLESS_TMP/expected.log" "$HEADLESS_TMP/stdout.log" >&2 ||
    e2e_fail "reports at the time the window showed differ from the expected ones"
e2e_pass "all three reports are out by the time the window shows"
headless_pointer 320 240
shoot_views scene

# region of the window where each view's model must show, WxH+X+Y
declare -A where=(
    [ahead]=341x768+683+0
    [torus]=300x300+362+234
    [spin]=300x300+362+234)
for view in "${views[@]}"; do
    read -r name _ <<<"$view"
    changed=$(headless_diff "bare-$name" "scene-$name")
    headless_is_count "$changed"
    coloured=$(e2e_model_pixels "scene-$name")
    inside=$(e2e_model_pixels "scene-$name" "${where[$name]}")
    lit=$(lit_pixels "scene-$name")
    ((changed == coloured)) ||
        e2e_fail "$name: models changed $changed pixels, $coloured of them in the material's colours"
    ((inside > 5000)) || e2e_fail "$name: only $inside model pixels in ${where[$name]}"
    ((lit > 500)) || e2e_fail "$name: only $lit brightly lit pixels"
    e2e_pass "$name view: $coloured model pixels, $inside where placed, $lit brightly lit"
done

# The start view still shows the background above and the grid below.
[[ $(headless_pixel scene-ahead 2 2) == "242 242 242" ]] || e2e_fail "background in the start view"
floor=$(e2e_count_not scene-ahead 242 242 242 512x384+0+384)
((floor > 10000)) || e2e_fail "only $floor floor pixels in the lower left of the start view"
ahead_left=$(e2e_model_pixels scene-ahead 512x768+0+0)
((ahead_left == 0)) || e2e_fail "$ahead_left model pixels on the left of the start view"
e2e_pass "start view: background, grid, and the sphere on the right only"

# Walking forward changes what is seen: the sphere slides out to the right.
# (Turning back gives the start view up to float rounding of the heading.)
headless_pointer 320 240
headless_wait_changed scene-spin turning-back
headless_wait_settled back-ahead
headless_key w w w
headless_wait_changed back-ahead walking
headless_wait_settled walked
before=$(e2e_model_pixels back-ahead)
after=$(e2e_model_pixels walked)
((after != before)) || e2e_fail "walking left the sphere as it was ($after pixels)"
e2e_pass "walking forward changes the view (sphere pixels $before -> $after)"
