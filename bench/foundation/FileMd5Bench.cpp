// MD5 of a 256 MB file through FileTools, as a ratio to `openssl md5` on the same file in the
// same run (goal: at least 0.8, i.e. at least 80 % of openssl's throughput).
#include "foundation/files/FileTools.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr qint64 kFileBytes = 256LL * 1024 * 1024;

// The file is written on the first call only. The static folder outlives the path's use and
// removes the directory at process exit.
const QString& benchFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString name = folder.path() + QStringLiteral("/image.bin");
        QFile file(name);
        if (file.open(QIODevice::WriteOnly)) {
            QByteArray block(1024 * 1024, '\0');
            for (qint64 written = 0; written < kFileBytes; written += block.size()) {
                for (qsizetype i = 0; i < block.size(); ++i) {
                    // The block number shifts the pattern: block 0 starts with 0, 7, 14 and block
                    // 1 with 131, 138, 145, so the file is not one block repeated.
                    block[i] = static_cast<char>((written / block.size() * 131 + i * 7) & 0xFF);
                }
                file.write(block);
            }
        }
        return name;
    }();
    return path;
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FileMd5AgainstOpenssl(benchmark::State& state)
{
    const QString& path = benchFile();
    QString ours;
    QByteArray theirs;
    FileTools::getFileMD5WithPath(path); // warm the page cache for both
    double oursSeconds = 0;
    double opensslSeconds = 0;
    for (auto _ : state) {
        // This time includes starting the process and waiting for its exit, with -1 lifting the
        // wait's time limit. With -r the digest comes first in the output, so the left 32
        // characters are its hex digits.
        const double opensslRun = secondsOf([&] {
            QProcess openssl;
            openssl.start(QStringLiteral("openssl"), {QStringLiteral("md5"), QStringLiteral("-r"), path});
            openssl.waitForFinished(-1);
            theirs = openssl.readAllStandardOutput().left(32);
        });
        const double oursRun = secondsOf([&] { ours = FileTools::getFileMD5WithPath(path); });
        // Only the FileTools run counts as iteration time; the openssl run enters through the
        // counters alone.
        state.SetIterationTime(oursRun);
        oursSeconds += oursRun;
        opensslSeconds += opensslRun;
    }
    // Compares the last iteration's digests as text, so letter case matters too. No output from
    // openssl leaves an empty string, which fails against a real digest.
    if (ours.toLatin1() != theirs) {
        state.SkipWithError("digests differ from openssl's");
        return;
    }
    const double megabytes = static_cast<double>(kFileBytes) / (1024.0 * 1024.0) * state.iterations();
    state.counters["ours_MBps"] = megabytes / oursSeconds;
    state.counters["openssl_MBps"] = megabytes / opensslSeconds;
    // Both sides hash the same bytes, so the times suffice: 0.4 s for openssl against 0.5 s here
    // gives 0.8.
    state.counters["ratio"] = opensslSeconds / oursSeconds;
}

} // namespace

BENCHMARK(FileMd5AgainstOpenssl)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
