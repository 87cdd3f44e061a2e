#!/bin/sh
# Draws the PNG sizes of the application icon from corvane.mvg (the same shapes as
# corvane.svg) with ImageMagick: drawn at 256 pixels, scaled down for the smaller size.
set -eu
here=$(dirname "$0")
/usr/bin/convert -size 256x256 xc:none -draw "$(cat "$here/corvane.mvg")" "PNG32:$here/corvane-256.png"
/usr/bin/convert "$here/corvane-256.png" -resize 48x48 "PNG32:$here/corvane-48.png"
