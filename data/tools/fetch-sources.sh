#!/bin/sh
# Fetches the public inputs of the reference-library generator into data/tools/work/:
#   cty.dat and cty.csv  from the Debian package hamradio-files (MIT licence)
#   config.xml  from the Debian package trustedqsl (ARRL licence)
# Run as a user who may use apt-get; needs no root for the download itself.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work="$here/work"
mkdir -p "$work/debs" "$work/root"
cd "$work/debs"
rm -f ./*.deb
apt-get download hamradio-files trustedqsl
for deb in ./*.deb; do
  dpkg -x "$deb" "$work/root"
done
cty=$(find "$work/root" -name cty.dat | head -n 1)
cfg=$(find "$work/root" -name config.xml -ipath '*trustedqsl*' | head -n 1)
[ -n "$cty" ] || { echo "cty.dat not found in hamradio-files" >&2; exit 1; }
[ -n "$cfg" ] || { echo "config.xml not found in trustedqsl" >&2; exit 1; }
cp "$cty" "$work/cty.dat"
cp "$cfg" "$work/config.xml"
# Licence notices travel with the data they cover.
cp "$(find "$work/root" -name cty.csv | head -n 1)" "$work/cty.csv"
for pkg in hamradio-files trustedqsl; do
  copyright=$(find "$work/root/usr/share/doc/$pkg" -name copyright | head -n 1)
  [ -n "$copyright" ] && cp "$copyright" "$work/$pkg.copyright"
done
echo "inputs ready in $work"
ls -l "$work"
