// A second program for the lock tests: takes the journal lock of the folder given as its
// argument, says what happened on standard output, and when it holds the lock keeps it until
// its standard input ends (or it is killed).
#include "core/journal_lock.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lock_holder <data folder>\n");
        return 64;
    }
    JournalLock lock(QString::fromLocal8Bit(argv[1]));
    switch (lock.tryLock()) {
    case JournalLock::Result::Taken:
        std::printf("taken\n");
        std::fflush(stdout);
        for (std::string line; std::getline(std::cin, line);) {
        }
        return 0;
    case JournalLock::Result::HeldElsewhere:
        std::printf("held elsewhere: %s\n", qPrintable(lock.errorMessage()));
        return 2;
    case JournalLock::Result::Failed:
        std::printf("failed: %s\n", qPrintable(lock.errorMessage()));
        return 3;
    }
    return 4;
}
