# Character error rate of both receivers against SNR, white noise, with the
# tone-error rate of ideal non-coherent detection. Called by bench/receivers.sh.
set terminal pngcairo size 1000,650 font "sans,11"
set output out
set title "Character error rate against SNR in 2500 Hz (white noise, spacing 3)"
set xlabel "SNR in 2500 Hz (dB)"
set ylabel "character error rate"
set logscale y
set yrange [0.001:1.5]
set xrange [-34:-16]
set grid
set key bottom left
set arrow from -34,0.1 to -16,0.1 nohead dt 2 lc rgb "gray40"
set arrow from -34,0.01 to -16,0.01 nohead dt 2 lc rgb "gray40"
plot data index 0 with linespoints lw 2 pt 6 lc 1 title "standard, 1 baud", \
     data index 1 with linespoints lw 2 pt 6 lc 2 title "standard, 0.5 baud", \
     data index 2 with linespoints lw 2 pt 6 lc 3 title "standard, 0.25 baud", \
     data index 3 with linespoints lw 2 pt 7 lc 1 title "deep, 1 baud", \
     data index 4 with linespoints lw 2 pt 7 lc 2 title "deep, 0.5 baud", \
     data index 5 with linespoints lw 2 pt 7 lc 3 title "deep, 0.25 baud", \
     data index 6 with lines dt 3 lw 2 lc 1 title "ideal tone errors, 1 baud", \
     data index 7 with lines dt 3 lw 2 lc 2 title "ideal tone errors, 0.5 baud", \
     data index 8 with lines dt 3 lw 2 lc 3 title "ideal tone errors, 0.25 baud"
