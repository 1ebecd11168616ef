// The command-line arguments and the figures of the benchmark programs that are not Google Benchmark ones.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace quorvel::bench {

inline bool hasArgument(int argc, char** argv, const char* name) {
    return std::any_of(argv + 1, argv + argc, [name](const char* arg) { return qstrcmp(arg, name) == 0; });
}

// The number after `name`, or `fallback` when `name` is not given.
inline int intArgument(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], name) == 0)
            return QByteArray(argv[i + 1]).toInt();
    }
    return fallback;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace quorvel::bench
