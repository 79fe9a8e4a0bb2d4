// Opens a cache file in the real window (offscreen unless QT_QPA_PLATFORM
// names another platform), lets it build every table and paint, optionally
// clicks track-table headers, and exits: a process whose peak memory can be
// measured from outside. Without a file it shows the empty window, the
// baseline. With --find it types a query into the find field after the
// clicks, so that the filter's folded texts are made and searched. It also
// prints its own peak (VmHWM) on standard error.
//
//   window_probe [--sort COLUMN]... [--find QUERY] [FILE]
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <cstdio>
#include <string>
#include <vector>

#include "WindowHarness.h"

int main(int argc, char** argv) {
  using namespace quenlor::bench;
  std::string file;
  std::vector<int> sorts;
  std::string find;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sort" && i + 1 < argc)
      sorts.push_back(std::stoi(argv[++i]));
    else if (arg == "--find" && i + 1 < argc)
      find = argv[++i];
    else if (!arg.empty() && arg[0] != '-' && file.empty())
      file = arg;
    else {
      std::fprintf(stderr, "usage: window_probe [--sort COLUMN]... [--find QUERY] [FILE]\n");
      return 2;
    }
  }

  BenchWindow w;
  if (!file.empty()) {
    w.Open(file);
    if (!w.dialogs.lastError.isEmpty() || w.form->Tracks().Empty()) {
      std::fprintf(stderr, "window_probe: could not open %s: %s\n", file.c_str(),
                   qPrintable(w.dialogs.lastError));
      return 1;
    }
    for (int column : sorts) {
      w.form->TrackListViewColumnClick(column);
      QCoreApplication::processEvents();
    }
    if (!find.empty()) {
      w.ui.FindEdit->setText(QString::fromStdString(find));
      w.form->ApplyFind();
      QCoreApplication::processEvents();
    }
  }
  // Every page once, so each view has laid out and painted its rows.
  for (int page = 0; page < w.ui.PageControl->count() - 1; ++page) {
    w.ui.PageControl->setCurrentIndex(page);
    QCoreApplication::processEvents();
  }
  const ResidentMemory m = ReadResidentMemory();
  std::fprintf(stderr, "window_probe: %zu tracks, VmHWM %ld kB, VmRSS %ld kB\n", w.form->Tracks().RowCount(),
               m.peakKb, m.currentKb);
  return 0;
}
