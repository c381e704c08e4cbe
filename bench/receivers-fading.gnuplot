# Character error rate of both receivers against SNR through the three fading
# channels (two Rayleigh paths), one panel each. Called by bench/receivers.sh.
set terminal pngcairo size 1500,560 font "sans,11"
set output out
set multiplot layout 1,3 title "Character error rate against SNR in 2500 Hz through fading channels (spacing 3)"
set logscale y
set yrange [0.001:1.5]
set xrange [-28:6]
set grid
set xlabel "SNR in 2500 Hz (dB)"
set key bottom left font ",9"
names = "good moderate poor"
do for [c = 0:2] {
    set title sprintf("%s (%s)", word(names, c + 1), c == 0 ? "0.5 ms, 0.1 Hz" : c == 1 ? "1 ms, 0.5 Hz" : "2 ms, 1 Hz")
    if (c == 0) { set ylabel "character error rate" } else { unset ylabel }
    b = 6 * c
    plot data index b + 0 with linespoints lw 2 pt 6 lc 1 title "standard, 1 baud", \
         data index b + 1 with linespoints lw 2 pt 6 lc 2 title "standard, 0.5 baud", \
         data index b + 2 with linespoints lw 2 pt 6 lc 3 title "standard, 0.25 baud", \
         data index b + 3 with linespoints lw 2 pt 7 lc 1 title "deep, 1 baud", \
         data index b + 4 with linespoints lw 2 pt 7 lc 2 title "deep, 0.5 baud", \
         data index b + 5 with linespoints lw 2 pt 7 lc 3 title "deep, 0.25 baud"
}
unset multiplot
