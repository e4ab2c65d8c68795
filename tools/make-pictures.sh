#!/usr/bin/env bash
# Draws the provided background and profile pictures (data/images/*_common/) with ImageMagick.
# The JPEGs are committed; run this only to change them (needs Debian's imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."
bg=data/images/background_common
pf=data/images/profile_common
mkdir -p "$bg" "$pf"
im=(convert -quality 86 -sampling-factor 4:2:0 -strip)

# Backgrounds, 800 x 600: soft gradients with a few calm shapes.
convert -size 800x600 gradient:'#bfe3f7'-'#f5fbff' \
  \( -size 800x600 xc:none -fill '#ffffffcc' -draw "ellipse 200,150 120,36 0,360" \
     -draw "ellipse 560,110 160,42 0,360" -blur 0x12 \) -composite \
  -fill '#9cc9a0' -draw "ellipse 400,720 760,240 0,360" -fill '#b5d8a8' -draw "ellipse 120,690 420,160 0,360" \
  -blur 0x1 -quality 86 -strip "$bg/하늘.jpg"
convert -size 800x600 gradient:'#e6f4fb'-'#2d7fa6' \
  -fill '#f6e7c8' -draw "rectangle 0,470 800,600" -fill '#ffffff55' \
  -draw "ellipse 400,470 800,18 0,360" -blur 0x2 -quality 86 -strip "$bg/바다.jpg"
convert -size 800x600 gradient:'#eef7e9'-'#9ec79a' \
  -fill '#6f9f6a' -draw "polygon 80,600 180,300 280,600" -draw "polygon 560,600 660,260 760,600" \
  -fill '#5b8c58' -draw "polygon 300,600 420,330 540,600" -blur 0x3 -quality 86 -strip "$bg/숲.jpg"
convert -size 800x600 gradient:'#fde3c8'-'#c98bb9' \
  -fill '#fff3d6' -draw "circle 400,380 400,320" -fill '#8b6a9e' -draw "ellipse 400,700 900,200 0,360" \
  -blur 0x4 -quality 86 -strip "$bg/노을.jpg"
convert -size 800x600 gradient:'#f3effa'-'#cbbfe6' \
  \( -size 800x600 xc:none -fill '#ffffff88' -draw "circle 150,120 150,40" -draw "circle 650,460 650,340" \
     -blur 0x30 \) -composite -quality 86 -strip "$bg/라벤더.jpg"

# Profile pictures, 160 x 120 (shown as 80 x 60).
convert -size 160x120 gradient:'#fff6d8'-'#ffe08a' -fill '#ffb03b' -draw "circle 80,60 80,28" \
  -stroke '#ffb03b' -strokewidth 5 -draw "line 80,6 80,18" -draw "line 80,102 80,114" \
  -draw "line 26,60 38,60" -draw "line 122,60 134,60" -draw "line 42,22 50,30" -draw "line 118,22 110,30" \
  -draw "line 42,98 50,90" -draw "line 118,98 110,90" -quality 88 -strip "$pf/해님.jpg"
convert -size 160x120 gradient:'#eaf6ea'-'#c6e3c6' -fill '#f49ab6' \
  -draw "circle 80,38 80,22" -draw "circle 100,56 100,40" -draw "circle 60,56 60,40" \
  -draw "circle 92,78 92,62" -draw "circle 68,78 68,62" -fill '#ffd54a' -draw "circle 80,60 80,50" \
  -quality 88 -strip "$pf/꽃.jpg"
convert -size 160x120 gradient:'#e8f1fb'-'#bcd4ee' -fill '#f2f2f2' -stroke '#7a7a7a' -strokewidth 2 \
  -draw "polygon 46,40 56,14 70,36" -draw "polygon 114,40 104,14 90,36" -draw "circle 80,66 80,30" \
  -fill '#3c3c3c' -stroke none -draw "circle 66,60 66,55" -draw "circle 94,60 94,55" \
  -fill '#f28da0' -draw "polygon 76,72 84,72 80,77" -quality 88 -strip "$pf/고양이.jpg"
convert -size 160x120 gradient:'#f1f8ff'-'#d8ecff' -fill '#8d6e4f' -draw "rectangle 72,70 88,112" \
  -fill '#5fa05a' -draw "circle 80,50 80,16" -fill '#76b870' -draw "circle 62,60 62,40" \
  -draw "circle 98,60 98,40" -quality 88 -strip "$pf/나무.jpg"
convert -size 160x120 gradient:'#2b3a67'-'#4f5f9a' -fill '#ffe680' \
  -draw "polygon 80,18 90,48 122,48 96,66 106,98 80,78 54,98 64,66 38,48 70,48" \
  -fill '#ffffff' -draw "circle 24,20 24,18" -draw "circle 138,30 138,28" -draw "circle 130,100 130,98" \
  -quality 88 -strip "$pf/별.jpg"
convert -size 160x120 gradient:'#e6fbff'-'#b2ebf2' -fill '#4fc3f7' \
  -draw "path 'M 80,16 C 98,44 114,62 114,80 A 34,34 0 0 1 46,80 C 46,62 62,44 80,16 Z'" \
  -fill '#ffffffaa' -draw "ellipse 68,78 6,12 0,360" -quality 88 -strip "$pf/물방울.jpg"
