#!/usr/bin/env bash
# Draws every picture of the installer skin with ImageMagick and a CJK font, into this folder (or
# into OUT_DIR). Run it again after changing a colour, a text or a size here; the same tools give
# the same bytes, so an unchanged run leaves git clean.
#
# Usage: draw_pictures.sh [OUT_DIR]
#
# The pictures are drawn for the window layout of ui.json (window coordinates below); every
# button and picture is painted over the part of the window background it covers, so edges are
# smooth without transparency. Pictures are 8-bit palette BMPs (a quarter of the size of 24-bit
# ones; the screen shows 16-bit colour anyway) and one run-length TGA with alpha for the header.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=$(mkdir -p "${1:-$here}" && cd "${1:-$here}" && pwd)
font=${SKIN_FONT:-/usr/share/fonts/truetype/wqy/wqy-microhei.ttc}
if [ ! -f "$font" ]; then
    echo "draw_pictures.sh: font $font is missing (Debian package fonts-wqy-microhei)" >&2
    exit 1
fi
command -v convert >/dev/null || { echo "draw_pictures.sh: ImageMagick is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Window and colours.
W=646
H=442
PANEL_Y=291
RADIUS=6
panel='#f5f7fb'
text_dark='#333a48'
text_grey='#6b7385'
link='#2f7de1'

# save_bmp IN NAME: an 8-bit palette BMP without dithering noise (245 colours leave room for the
# few exact colours painted afterwards, such as the magenta of the mask).
save_bmp() {
    convert "$1" -dither None -colors 245 +repage "$work/q.miff"
    write_bmp "$work/q.miff" "$out/$2"
}

# write_bmp IN OUT: IN as a BMP the program reads. ImageMagick writes a picture of 16 colours or
# fewer with 4-bit pixels, which the program does not read; such a small picture goes 24-bit.
write_bmp() {
    local type=Palette
    [ "$(identify -format %k "$1")" -le 16 ] && type=TrueColor
    convert "$1" -type $type -compress None "BMP3:$2"
}

# text_args SIZE COLOUR: ImageMagick options for text in the skin's font.
text_args() {
    echo -font "$font" -pointsize "$1" -fill "$2" -stroke none
}

# crop X Y W H OUT: that part of the window background.
crop() {
    convert "$work/window.miff" -crop "${3}x${4}+${1}+${2}" +repage "$5"
}

# ---- The window background: header art above, the light panel area below. ----
draw_window() {
    local header=$work/header_base.miff
    convert -size "${W}x${PANEL_Y}" -define gradient:angle=120 gradient:'#2b1670'-'#0d5fb5' \
        \( -size "${W}x${PANEL_Y}" xc:none \
           -fill 'rgba(255,255,255,0.07)' -draw 'circle 560,40 560,190' \
           -fill 'rgba(255,255,255,0.05)' -draw 'circle 90,250 90,380' \
           -fill 'rgba(120,220,255,0.10)' -draw 'circle 470,230 470,300' \
           -fill 'rgba(255,150,90,0.10)' -draw 'circle 150,60 150,100' \
           -fill 'rgba(255,255,255,0.06)' -draw 'polygon 0,200 646,90 646,130 0,240' \
           -blur 0x2 \) -composite \
        \( -size "${W}x${PANEL_Y}" xc:none -fill 'rgba(255,255,255,0.55)' \
           -draw 'circle 60,40 60,41.2' -draw 'circle 130,150 130,151' \
           -draw 'circle 250,30 250,31' -draw 'circle 400,60 400,61.4' \
           -draw 'circle 520,170 520,171' -draw 'circle 600,250 600,251.2' \
           -draw 'circle 330,260 330,261' -draw 'circle 30,190 30,191' \) -composite \
        $(text_args 12 'rgba(255,255,255,0.85)') -annotate +12+19 'VeloraPlay 安装向导' \
        "$header"
    convert "$header" \
        \( -size "${W}x$((H - PANEL_Y))" xc:"$panel" -fill '#dfe5ef' -draw 'line 0,0 645,0' \) \
        -append "$work/window.miff"
}

# The mask of the shaped window: key-colour magenta outside the rounded rectangle. Applied last,
# after the colours are reduced, so that the key colour stays exact.
save_window_background() {
    local frame=$work/framed.miff
    convert "$work/window.miff" -fill none -stroke 'rgba(10,20,50,0.45)' -strokewidth 1 \
        -draw "roundrectangle 0.5,0.5 $((W - 1)).5,$((H - 1)).5 $RADIUS,$RADIUS" "$frame"
    convert "$frame" -dither None -colors 245 "$work/q.miff"
    convert -size "${W}x${H}" xc:'#ff00ff' "$work/q.miff" \
        \( -size "${W}x${H}" xc:black +antialias -fill white \
           -draw "roundrectangle 0,0 $((W - 1)),$((H - 1)) $RADIUS,$RADIUS" \) \
        -composite "$work/masked.miff"
    write_bmp "$work/masked.miff" "$out/bg.bmp"
}

# ---- The header picture: logo, product name and slogan, with alpha over the background. ----
draw_header() {
    local logo=$work/logo.miff
    convert -size 72x72 -define gradient:angle=135 gradient:'#46e0ff'-'#7b4dff' -alpha set \
        \( -size 72x72 xc:none -fill white -draw 'roundrectangle 0,0 71,71 18,18' \) \
        -compose DstIn -composite -compose Over \
        -fill 'rgba(255,255,255,0.25)' -draw 'circle 36,36 36,8' \
        -fill white -draw 'polygon 28,20 28,52 54,36' "$logo"
    convert -size 646x150 xc:none \
        \( "$logo" -background 'rgba(0,0,0,0.45)' -shadow 60x6+0+4 \) \
        -geometry +141+14 -composite "$logo" -geometry +145+14 -composite \
        $(text_args 56 white) -stroke white -strokewidth 1 -annotate +232+70 'VeloraPlay' \
        -stroke none $(text_args 20 'rgba(255,255,255,0.88)') \
        -annotate +236+104 '畅玩精品游戏 · 与好友一起开黑' \
        -fill 'rgba(70,224,255,0.9)' -draw 'roundrectangle 236,118 296,121 1,1' \
        -channel A -level 4%,100% +channel \
        -orient TopLeft -compress RLE "TGA:$out/header.tga"
    # The faintest shadow is cut off: the program keeps alpha in 32 steps, so it would show the
    # shadow's bounding box. Without an orientation ImageMagick stores the top row first but marks
    # the file bottom-up.
}

# ---- Buttons: four frames in one row (normal, hover, pressed, disabled). ----

# button_frame STYLE STATE BACK OUT W H LABEL: one frame of a button drawn over BACK.
button_frame() {
    local style=$1 state=$2 back=$3 frame=$4 w=$5 h=$6 label=$7
    local dy=0
    [ "$state" = pressed ] && dy=1
    case $style in
    primary | accent)
        local top bottom glow size=26 r=10 body_h=$((h - 7))
        [ "$style" = accent ] && size=15 r=6 body_h=$((h - 4))
        case $state in
        normal) top='#ffa447' bottom='#ff6a2b' glow='rgba(255,106,43,0.45)' ;;
        hover) top='#ffb865' bottom='#ff7e3e' glow='rgba(255,126,62,0.55)' ;;
        pressed) top='#f07c2f' bottom='#dc5620' glow='rgba(220,86,32,0.30)' ;;
        disabled) top='#cdd2db' bottom='#b7bdc9' glow='rgba(120,130,150,0.20)' ;;
        esac
        convert -size "${w}x${h}" xc:none -fill "$glow" \
            -draw "roundrectangle 4,$((body_h - 8 + 4 + dy)) $((w - 5)),$((body_h + 2 + dy)) $r,$r" \
            -blur 0x3 "$work/shadow.miff"
        convert -size "$((w - 4))x$body_h" gradient:"$top"-"$bottom" -alpha set \
            \( -size "$((w - 4))x$body_h" xc:none -fill white \
               -draw "roundrectangle 0,0 $((w - 5)),$((body_h - 1)) $r,$r" \) \
            -compose DstIn -composite -compose Over \
            -fill 'rgba(255,255,255,0.18)' \
            -draw "roundrectangle 2,1 $((w - 7)),$((body_h / 2)) $((r - 2)),$((r - 2))" \
            "$work/body.miff"
        convert "$back" "$work/shadow.miff" -composite \
            "$work/body.miff" -geometry "+2+$dy" -composite \
            -gravity north $(text_args $size white) \
            -annotate "+0+$(((body_h - size) / 2 - size / 8 + dy))" "$label" "$frame"
        ;;
    secondary)
        local fill border colour
        case $state in
        normal) fill='#ffffff' border='#c9d2e1' colour='#4a5568' ;;
        hover) fill='#f0f6ff' border="$link" colour="$link" ;;
        pressed) fill='#e1ebfa' border='#2466c0' colour='#2466c0' ;;
        disabled) fill='#f3f4f7' border='#e0e4ea' colour='#b8bfcc' ;;
        esac
        convert "$back" -fill "$fill" -stroke "$border" -strokewidth 1 \
            -draw "roundrectangle 0.5,0.5 $((w - 1)).5,$((h - 1)).5 4,4" \
            -gravity center $(text_args 13 "$colour") -annotate "+0+$dy" "$label" "$frame"
        ;;
    link)
        local colour underline=no
        case $state in
        normal) colour="$link" ;;
        hover) colour='#4d9af5' underline=yes ;;
        pressed) colour='#1d5fb8' underline=yes ;;
        disabled) colour='#a9b3c2' ;;
        esac
        convert "$back" -gravity west $(text_args 12 "$colour") -annotate +0+0 "$label" "$frame"
        if [ $underline = yes ]; then
            convert "$frame" -stroke "$colour" -draw "line 6,$((h - 2)) $((w - 8)),$((h - 2))" \
                "$frame"
        fi
        ;;
    caption)
        local colour=white plate=none
        case $state in
        normal) colour='rgba(255,255,255,0.85)' ;;
        hover) plate='rgba(255,255,255,0.20)' ;;
        pressed) plate='rgba(0,0,0,0.20)' ;;
        disabled) colour='rgba(255,255,255,0.30)' ;;
        esac
        [ "$label" = close ] && [ "$state" = hover ] && plate='#e5484d'
        [ "$label" = close ] && [ "$state" = pressed ] && plate='#c43a3f'
        local cx=$((w / 2)) cy=$((h / 2 + dy))
        local glyph
        if [ "$label" = close ]; then
            glyph="line $((cx - 5)),$((cy - 5)) $((cx + 5)),$((cy + 5)) line $((cx + 5)),$((cy - 5)) $((cx - 5)),$((cy + 5))"
        else
            glyph="line $((cx - 5)),$((cy + 1)) $((cx + 5)),$((cy + 1))"
        fi
        convert "$back" -fill "$plate" -stroke none \
            -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) 4,4" \
            -stroke "$colour" -strokewidth 1.6 -draw "$glyph" "$frame"
        ;;
    esac
}

# button NAME X Y W H STYLE LABEL: the four-frame strip NAME.bmp for the button at X, Y.
button() {
    local name=$1 x=$2 y=$3 w=$4 h=$5 style=$6 label=$7
    local frames=()
    crop "$x" "$y" "$w" "$h" "$work/back.miff"
    for state in normal hover pressed disabled; do
        button_frame "$style" "$state" "$work/back.miff" "$work/$name-$state.miff" \
            "$w" "$h" "$label"
        frames+=("$work/$name-$state.miff")
    done
    convert "${frames[@]}" +append "$work/$name.miff"
    save_bmp "$work/$name.miff" "$name.bmp"
}

# tick_box NAME X Y W H LABEL: two frames, ticked first (the box starts ticked), then clear.
tick_box() {
    local name=$1 x=$2 y=$3 w=$4 h=$5 label=$6
    crop "$x" "$y" "$w" "$h" "$work/back.miff"
    local top=$(((h - 14) / 2))
    convert "$work/back.miff" -fill "$link" -stroke none \
        -draw "roundrectangle 1,$top 14,$((top + 13)) 3,3" \
        -stroke white -strokewidth 1.8 -fill none \
        -draw "polyline 4,$((top + 7)) 7,$((top + 10)) 12,$((top + 4))" \
        -gravity west $(text_args 12 "$text_grey") -annotate +20+0 "$label" "$work/ticked.miff"
    convert "$work/back.miff" -fill white -stroke '#aab4c5' -strokewidth 1 \
        -draw "roundrectangle 1.5,$top.5 13.5,$((top + 12)).5 3,3" \
        -gravity west $(text_args 12 "$text_grey") -annotate +20+0 "$label" "$work/clear.miff"
    convert "$work/ticked.miff" "$work/clear.miff" +append "$work/$name.miff"
    save_bmp "$work/$name.miff" "$name.bmp"
}

# ---- Pictures of the screens. ----

# The frame around the folder edit box, which the program lays over it at 125, 347, 320, 18.
draw_edit_frame() {
    crop 120 343 330 26 "$work/back.miff"
    convert "$work/back.miff" -fill white -stroke '#c9d2e1' -strokewidth 1 \
        -draw 'roundrectangle 0.5,0.5 329.5,25.5 3,3' "$work/edit.miff"
    save_bmp "$work/edit.miff" edit_frame.bmp
}

# The 499-pixel progress bar: the track, and the bar the program shows the left part of.
draw_progress() {
    crop 73 411 499 12 "$work/back.miff"
    convert "$work/back.miff" -fill '#e3e8f0' -stroke none -draw 'roundrectangle 0,0 498,11 6,6' \
        -fill '#d5dce8' -draw 'roundrectangle 0,0 498,2 2,2' "$work/track.miff"
    save_bmp "$work/track.miff" progress_bg.bmp
    convert -size 499x12 -define gradient:angle=90 gradient:'#35c4ff'-'#2f6fe1' -alpha set \
        -fill 'rgba(255,255,255,0.30)' -draw 'rectangle 0,2 498,4' "$work/bar_fill.miff"
    convert "$work/back.miff" \
        \( "$work/bar_fill.miff" \( -size 499x12 xc:none -fill white \
           -draw 'roundrectangle 0,0 498,11 6,6' \) -compose DstIn -composite \) \
        -compose Over -composite "$work/bar.miff"
    save_bmp "$work/bar.miff" progress_bar.bmp
}

# slide N TOP BOTTOM TITLE LINE ICON: the feature picture hd_0N.bmp of the progress screen.
slide() {
    local n=$1 top=$2 bottom=$3 title=$4 line=$5 icon=$6
    convert -size 646x90 -define gradient:angle=90 gradient:"$top"-"$bottom" -alpha set \
        -fill 'rgba(255,255,255,0.08)' -draw 'circle 600,10 600,90' -draw 'circle 40,95 40,150' \
        -fill 'rgba(255,255,255,0.20)' -draw 'circle 140,45 140,77' \
        -fill white -stroke none -draw "$icon" \
        $(text_args 24 white) -annotate +196+42 "$title" \
        $(text_args 14 'rgba(255,255,255,0.85)') -annotate +198+68 "$line" \
        "$work/slide.miff"
    save_bmp "$work/slide.miff" "hd_0$n.bmp"
}

draw_slides() {
    slide 1 '#5b3fd6' '#2f7de1' '海量精品游戏' '棋牌、休闲、竞技，一个大厅全部畅玩' \
        'roundrectangle 122,28 148,62 4,4 fill rgba(255,255,255,0.6) roundrectangle 132,24 158,58 4,4'
    slide 2 '#0f9fb5' '#2bbf8a' '好友实时开黑' '语音组队，邀请好友一键同桌' \
        'ellipse 134,42 18,13 0,360 polygon 124,50 120,64 136,53 fill rgba(255,255,255,0.6) ellipse 152,52 12,9 0,360'
    slide 3 '#2f6fe1' '#17a0e8' '极速安全下载' '多线程下载，文件逐一校验，安装放心' \
        'polygon 132,24 148,24 148,44 158,44 140,64 122,44 132,44'
    slide 4 '#ff7a3d' '#e2457a' '每日福利不停' '签到领好礼，新手专享豪华礼包' \
        'rectangle 122,38 158,64 fill rgba(255,255,255,0.6) rectangle 118,30 162,40 fill rgba(255,80,110,0.9) rectangle 137,30 143,64'
}

# The picture of the final screen at 0, 301.
draw_finished() {
    crop 0 301 646 60 "$work/back.miff"
    convert "$work/back.miff" -fill '#2bbf6a' -stroke none -draw 'circle 218,30 218,8' \
        -stroke white -strokewidth 3.5 -fill none -draw 'polyline 207,30 215,38 230,22' \
        -stroke none $(text_args 26 "$text_dark") -annotate +252+36 '安装完成' \
        $(text_args 13 "$text_grey") -annotate +254+55 'VeloraPlay 已成功安装到您的电脑' \
        "$work/finished.miff"
    save_bmp "$work/finished.miff" finished.bmp
}

draw_window
draw_header
draw_edit_frame
draw_progress
draw_slides
draw_finished
# Buttons, at their window positions (see the layout in ui.json).
button btn_close 614 5 27 22 caption close
button btn_minimize 584 5 27 22 caption minimize
button btn_install 217 321 212 71 primary '快速安装'
button btn_read_license 140 412 80 16 link '《用户协议》'
button btn_custom_install 536 409 90 24 secondary '自定义安装'
button btn_change_dir 456 343 70 26 secondary '更改目录'
button btn_prev_step 180 391 100 32 secondary '上一步'
button btn_next_step 366 391 100 32 accent '立即安装'
button btn_start_game 217 361 212 71 primary '开始游戏'
tick_box chk_agree_license 20 412 120 16 '我已阅读并同意'
tick_box chk_set_frontpage 20 416 120 16 '设为浏览器主页'
save_window_background
