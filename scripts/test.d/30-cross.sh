# The cross-built modules, built and run here: boxlerp.mexw32 and
# boxlerp.mexw64 under Wine, boxlerp.mexmaci and boxlerp.mexmaci64 through
# our Mach-O loader. Each preset's tests check the module's shape and run
# the whole case suite in one runner call per host mode.
set -euo pipefail
scripts/need-cross-toolchains --runners
presets=(win32 win64 maci maci64)
for preset in "${presets[@]}"; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
done
for preset in "${presets[@]}"; do
  ctest --preset "$preset"
done
