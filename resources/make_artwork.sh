#!/bin/sh
# Draws every picture of the program with ImageMagick: the picture buttons
# (off, on, and the Active button's green), the notch buttons, the popup menu
# pictures, the notch dialog's pictures and the program icon.
# Run it from anywhere; it writes into the folder it lives in. The output is
# the same on every run (fixed fonts, no random parts, no dates in the files).
set -eu

cd "$(dirname "$0")"
CONVERT=${CONVERT:-/usr/bin/convert}
FONT_DIR=/usr/share/fonts/truetype/dejavu
BOLD=$FONT_DIR/DejaVuSans-Bold.ttf
CONDENSED=$FONT_DIR/DejaVuSansCondensed-Bold.ttf
ROW='rgb(64,64,64)'  # the background of the button row

mkdir -p buttons menu notch icon

# Writes a PNG without time stamps or other text chunks, so a re-run gives
# the same bytes.
png() {
    "$CONVERT" -define png:exclude-chunks=date,time,tIME,tEXt,zTXt,iTXt,bKGD "$@"
}

# button FILE WIDTH HEIGHT LABEL FACE_TOP FACE_BOTTOM EDGE TEXT SHADOW POINTSIZE
# A rounded key on the row's grey: a vertical gradient face, a thin edge, a
# light line along the top and the centred label with a one-pixel shadow.
button() {
    _w=$2 _h=$3
    _iw=$((_w - 2)) _ih=$((_h - 2))
    png -size "${_w}x${_h}" "xc:$ROW" \
        \( -size "${_iw}x${_ih}" "gradient:$5-$6" \
           \( -size "${_iw}x${_ih}" xc:black -fill white -draw "roundrectangle 0,0 $((_iw - 1)),$((_ih - 1)) 4,4" \) \
           -alpha off -compose CopyOpacity -composite \) \
        -geometry +1+1 -compose Over -composite \
        -fill none -stroke "$7" -strokewidth 1 -draw "roundrectangle 1.5,1.5 $((_w - 2)).5,$((_h - 2)).5 4,4" \
        -stroke 'rgba(255,255,255,0.35)' -draw "line 5,2.5 $((_w - 6)),2.5" \
        -stroke none -font "$CONDENSED" -pointsize "${10}" -gravity center \
        -fill "$9" -annotate +1+0 "$4" \
        -fill "$8" -annotate +0-1 "$4" \
        "$1"
}

# A dark key: readable, unlit; a dim bar of the lit colour along the bottom
# tells which colour the lamp shows when on.
off_button() {  # FILE WIDTH HEIGHT LABEL LAMP_COLOUR POINTSIZE
    button "$1" "$2" "$3" "$4" '#4a4a4a' '#1e1e1e' '#101010' '#c8c8c8' '#000000' "$6"
    _bar=$(($3 - 5))
    [ "$3" -lt 20 ] && _bar=$(($3 - 4))  # the low notch keys get a thinner bar
    png "$1" -fill "$5" -stroke none -draw "rectangle 8,$_bar $(($2 - 9)),$(($3 - 4))" "$1"
}

# A lit key: the lamp colour, bright at the top.
on_button() {  # FILE WIDTH HEIGHT LABEL TOP BOTTOM TEXT SHADOW POINTSIZE
    button "$1" "$2" "$3" "$4" "$5" "$6" '#101010' "$7" "$8" "$9"
}

B=buttons/IMG_BITMAP
# name label lamp-top lamp-bottom label-colour label-shadow
while read -r name label top bottom text shadow; do
    off_button "${B}_${name}_OFF.png" 58 24 "$label" "$bottom" 11
    on_button "${B}_${name}_ON.png" 58 24 "$label" "$top" "$bottom" "$text" "$shadow" 11
done <<'TABLE'
TX     TX     #ff6a5a #c01010 #ffffff #600000
RX     RX     #8cff8c #14a030 #002800 #b0ffb0
PAUSE  Pause  #ffe070 #e09000 #402800 #fff0c0
QTC    QTC    #a8f0ff #2aa8d0 #002838 #e0f8ff
QTH    QTH    #a8f0ff #2aa8d0 #002838 #e0f8ff
SELCAL Active #d8f0ff #70b8ff #002048 #f0f8ff
SAVE   Save   #ffc080 #ff7000 #401800 #ffe8d0
SOUND  Sound  #fff8a0 #d8c800 #383000 #fffce0
MSGRX  Msg    #ff6a5a #c01010 #ffffff #600000
TABLE
# The Active button when a station's header has just been recognised.
on_button "${B}_SELCAL_GREEN.png" 58 24 Active '#a0ffa0' '#20b040' '#002800' '#d0ffd0' 11

# The notch buttons, tinted in their notch's colour.
while read -r name label top bottom dim text shadow; do
    label=$(printf '%s' "$label" | tr _ ' ')
    off_button "${B}_${name}_NOTCH_OFF.png" 65 18 "$label" "$dim" 10
    on_button "${B}_${name}_NOTCH_ON.png" 65 18 "$label" "$top" "$bottom" "$text" "$shadow" 10
done <<'TABLE'
GREEN Notch_1 #a0ffa0 #20b040 #20b040 #002800 #d0ffd0
BLUE  Notch_2 #b0d0ff #3070ff #3070ff #ffffff #001040
RED   Notch_3 #ffa0a0 #e02020 #e02020 #ffffff #500000
TABLE

# Popup menu pictures, 16 x 16 on a transparent ground. The queries show the
# character they put into the transmit window on a coloured tile; files,
# alerts and relays are small drawings.
M=menu
tile() {  # FILE COLOUR CHARACTER POINTSIZE [Y_OFFSET]
    png -size 16x16 xc:none -fill "$2" -stroke '#202020' -strokewidth 1 \
        -draw 'roundrectangle 0.5,0.5 15.5,15.5 3,3' \
        -stroke none -fill white -font "$BOLD" -pointsize "$4" -gravity center \
        -annotate "+0${5:-+0}" "$3" "$1"
}
tile $M/QUERY.png '#2a70d0' '?' 12
tile $M/at.png '#2a70d0' '@' 11
tile $M/STATION_MESSAGE.png '#2a70d0' '&' 11
tile $M/SOFTWARE_VERSION.png '#2a70d0' '^' 15 +3
tile $M/SQUELCH.png '#2a70d0' '_' 12 -3
tile $M/SLOW_DOWN.png '#d08020' '<' 12
tile $M/SPEED_UP.png '#d08020' '>' 12
tile $M/ACTIVE.png '#40a8f0' '*' 14 +3

# The heard list: a tile with lines of callsigns.
png -size 16x16 xc:none -fill '#2a70d0' -stroke '#202020' -draw 'roundrectangle 0.5,0.5 15.5,15.5 3,3' \
    -stroke white -strokewidth 2 -draw 'line 4,4.5 12,4.5' -draw 'line 4,8 10,8' -draw 'line 4,11.5 11,11.5' \
    $M/HEARD.png

# A page with a folded corner and an arrow: up for sending, down for fetching.
page() {  # FILE ARROW_COLOUR ARROW_POLYGON
    png -size 16x16 xc:none -fill '#f4f4f4' -stroke '#404040' -strokewidth 1 \
        -draw 'polygon 2.5,0.5 9.5,0.5 12.5,3.5 12.5,15.5 2.5,15.5' \
        -fill '#c0c0c0' -draw 'polygon 9.5,0.5 9.5,3.5 12.5,3.5' \
        -stroke '#a0a0a0' -draw 'line 4,6.5 8,6.5' -draw 'line 4,9.5 7,9.5' \
        -fill "$2" -stroke '#202020' -draw "polygon $3" "$1"
}
page $M/PUT_FILE.png '#20a040' '11,15.5 11,11.5 8.5,11.5 12.5,6.5 15.5,11.5 14,11.5 14,15.5'
page $M/GET_FILE.png '#2a70d0' '11,6.5 14,6.5 14,10.5 15.5,10.5 12.5,15.5 8.5,10.5 11,10.5'

# An alert: a red warning triangle with an exclamation mark.
png -size 16x16 xc:none -fill '#e02020' -stroke '#501010' -strokewidth 1 \
    -draw 'polygon 8,0.5 15.5,14.5 0.5,14.5' \
    -stroke none -fill white -draw 'rectangle 7,5 8.99,10' -draw 'rectangle 7,11.5 8.99,13' \
    $M/SEND_ALERT.png

# Relays: an arrow passing through a station (a dot); the later one carries
# a small clock.
png -size 16x16 xc:none -stroke '#208040' -strokewidth 2 -fill none -draw 'line 1,8 11,8' \
    -stroke none -fill '#208040' -draw 'polygon 10,3.5 15.5,8 10,12.5' \
    -fill '#f0f0f0' -stroke '#202020' -strokewidth 1 -draw 'circle 6,8 6,11' \
    $M/RELAY.png
png -size 16x16 xc:none -stroke '#208040' -strokewidth 2 -fill none -draw 'line 1,11 11,11' \
    -stroke none -fill '#208040' -draw 'polygon 10,7.5 15.5,11 10,14.5' \
    -fill '#fff4c0' -stroke '#202020' -strokewidth 1 -draw 'circle 5.5,5.5 5.5,0.5' \
    -draw 'line 5.5,5.5 5.5,2.5' -draw 'line 5.5,5.5 7.5,5.5' \
    $M/RELAY_LATER.png

# The notch dialog's pictures, 48 x 32: a flat spectrum line with a notch cut
# into it, in the notch's colour, on the waterfall's dark ground.
notch() {  # FILE COLOUR
    png -size 48x32 xc:'#101828' -stroke '#2a3448' -strokewidth 1 \
        -draw 'line 0,8.5 47,8.5' -draw 'line 0,16.5 47,16.5' -draw 'line 0,24.5 47,24.5' \
        -fill none -stroke "$2" -strokewidth 2 \
        -draw 'polyline 1,8 17,8 21,12 23,22 24,27 25,22 27,12 31,8 47,8' "$1"
}
notch notch/GREEN_NOTCH.png '#40e060'
notch notch/BLUE_NOTCH.png '#5090ff'
notch notch/RED_NOTCH.png '#ff4040'

# The program icon: a waterfall seen from above, time running down, with the
# tones of one transmission stepping upward in frequency (each symbol a step
# to the right, wrapping round at the top of the band). Drawn at 256 pixels
# and scaled down for the smaller sizes.
BARS=
x=60
for row in 0 1 2 3 4 5 6; do
    y=$((62 + row * 25))
    BARS="$BARS rectangle $x,$y $((x + 12)),$((y + 24))"
    x=$(( (x - 40 + 34) % 170 + 40 ))
done
# The spectrum along the top edge, peaking over the last tone sent.
SPECTRUM='polyline 24,50 36,49 48,50 60,48 72,50 84,49 94,44 100,26 106,44 116,50 128,49 140,50 152,48 164,49 176,50 188,49 200,50 212,48 232,50'
png -size 256x256 xc:none \
    \( -size 240x240 gradient:'#12305e-#020a1c' \
       \( -seed 7 -size 240x240 xc:gray50 +noise Random -colorspace gray -threshold 93% \
          -fill '#3060a0' -opaque white -transparent black \) -compose Over -composite \
       \( -size 240x240 xc:black -fill white -draw 'roundrectangle 0,0 239,239 36,36' \) \
       -alpha off -compose CopyOpacity -composite \) \
    -geometry +8+8 -compose Over -composite \
    \( -size 256x256 xc:none -fill '#ffb020' -draw "$BARS" -blur 0x6 \) -compose Screen -composite \
    \( -size 256x256 xc:none -fill '#fff070' -draw "$BARS" \) -compose Over -composite \
    -fill none -stroke '#6fa0e0' -strokewidth 3 -draw 'roundrectangle 9.5,9.5 246.5,246.5 35,35' \
    -stroke '#9cf0ff' -strokewidth 3 -draw "$SPECTRUM" \
    icon/PROGRAM_ICON_256.png
for size in 128 64 48 32 16; do
    png icon/PROGRAM_ICON_256.png -filter Lanczos -resize "${size}x${size}" "icon/PROGRAM_ICON_$size.png"
done
