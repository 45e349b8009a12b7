# The release: scripts/dist builds every shipped module (in the build
# folders the steps before have filled, so little is rebuilt), checks each
# one's shape and packs them; the zip must hold exactly what INSTALL.txt
# lists, the help file, the note and the licence.
set -euo pipefail
scripts/need-packages unzip
scripts/dist
version=$(sed -nE 's/^project\(boxlerp VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
zip=dist/boxlerp-$version.zip
listed=$(awk '/^  mex[a-z0-9]+ +boxlerp\./ {print $2}' dist/INSTALL.txt)
want=$(printf '%s\n' $listed boxlerp.m INSTALL.txt LICENSE | sort)
got=$(unzip -Z1 "$zip" | sort)
if [ "$got" != "$want" ]; then
  echo "$zip holds:"; echo "$got"; echo "expected:"; echo "$want"; exit 1
fi
for m in boxlerp.mexw32 boxlerp.mexw64 boxlerp.mexa64 boxlerp.mexmaci boxlerp.mexmaci64; do
  grep -qx "$m" <<<"$got" || { echo "$zip lacks $m" >&2; exit 1; }
done
echo "$zip: $(echo $got)"
