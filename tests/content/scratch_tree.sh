# Sourced by the content tool's script tests: makes "$scratch" a copy of the asset tree with what
# the build generated and its sound and video stamps, so the tool run on it makes nothing slow again.
# Expects tool, assets, build and scratch set; exits the test on a failed copy.
rm -rf "$scratch" && mkdir -p "$scratch/build/content-stamps" || exit 1
cp -r "$assets" "$scratch/Assets" || exit 1
for kind in audio video; do
  [ ! -d "$build/content-stamps/$kind" ] || cp -r "$build/content-stamps/$kind" "$scratch/build/content-stamps/" || exit 1
done
