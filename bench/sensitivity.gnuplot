# Character error rate against SNR, from docs/sensitivity.csv.
set terminal pngcairo size 900,600 font "sans,11"
set output "docs/sensitivity.png"
set datafile separator ","
set title "Character error rate against SNR in 2500 Hz (1000+ characters of mixed English per point)"
set xlabel "SNR in 2500 Hz (dB)"
set ylabel "character error rate"
set logscale y
set yrange [0.001:3]
set xrange [-30:-10]
set grid
set key top right
set arrow from -30,0.1 to -10,0.1 nohead dt 2 lc rgb "gray40"
set arrow from -30,0.01 to -10,0.01 nohead dt 2 lc rgb "gray40"
# Points with no errors sit on the bottom edge.
clip(y) = y > 0.001 ? y : 0.001
plot for [s=0:4] "docs/sensitivity.csv" using ($1 == s ? $5 : NaN):(clip($7)) every ::1 with linespoints lw 2 pt 7 \
     title (s == 0 ? "1 baud, spacing 3" : s == 1 ? "0.5 baud, spacing 3" : s == 2 ? "0.25 baud, spacing 3" : s == 3 ? "0.5 baud, spacing 4" : "0.25 baud, spacing 3, 6 hits")
