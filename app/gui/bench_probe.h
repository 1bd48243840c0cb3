#pragma once
// Measurements of the running window for bench/window.sh, chosen by BRINDLE_BENCH in the
// environment (nothing happens without it):
//   startup  print the milliseconds from BRINDLE_T0 (ns since 1970) to the first painted output
//   fps      print the frames painted each second while the program runs
//   break    run the program, break it 20 times at odd moments, print the break latencies
// Results go to stderr, one "bench: ..." line each.

class MainWindow;

void StartBenchProbe(MainWindow& window);
