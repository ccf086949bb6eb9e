#!/usr/bin/env bash
# The Studio's figures: a folder of COUNT 24-megapixel JPEGs opened (hard links of one photo, so
# the disk holds one; each is decoded and its thumbnail made as if it were its own) and the
# preview pane looping a transition of a 4K picture at 640x360.
#   bench/studio/measure.sh BUILD_DIR [COUNT]
set -euo pipefail
BUILD=${1:?BUILD_DIR}
COUNT=${2:-1000}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/photos"
# A photo-like 6000x4000 picture of about the size a camera writes (8 to 12 MB): detail
# scaled up, with a little grain.
convert -size 1500x1000 plasma:fractal -resize 6000x4000! -attenuate 0.3 +noise Gaussian -quality 90 "$WORK/one.jpg"
for i in $(seq -w 1 "$COUNT"); do ln "$WORK/one.jpg" "$WORK/photos/IMG_$i.jpg"; done
convert -size 3840x2160 gradient:'#102040-#f0e0a0' -quality 92 "$WORK/old.jpg"
convert -size 3840x2160 plasma:fractal -quality 92 "$WORK/new.jpg"
echo "photo: $(stat -c %s "$WORK/one.jpg") bytes, 6000x4000; CPU: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores"
XDG_CACHE_HOME=$WORK/cache XDG_RUNTIME_DIR=$WORK "$(dirname "$0")/../../cmake/private-xvfb" --size 1280x900 -- \
  "$BUILD/morvale_studio_measure" "$WORK/photos" "$WORK/old.jpg" "$WORK/new.jpg"
