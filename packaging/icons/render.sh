#!/bin/sh
# Draws the PNG sizes of the application icon from corvane.mvg (the same shapes as
# corvane.svg) with ImageMagick: drawn at 256 pixels, scaled down for the smaller size.
set -eu
here=$(dirname "$0")
/usr/bin/convert -size 256x256 xc:none -draw "$(cat "$here/corvane.mvg")" "PNG32:$here/corvane-256.png"
/usr/bin/convert "$here/corvane-256.png" -resize 48x48 "PNG32:$here/corvane-48.png"
# The Windows program's icon, every size it shows in (checked in as platform/win32/corvane.ico).
/usr/bin/convert "$here/corvane-256.png" \( -clone 0 -resize 48x48 \) \( -clone 0 -resize 32x32 \) \
  \( -clone 0 -resize 16x16 \) "$here/../../platform/win32/corvane.ico"
