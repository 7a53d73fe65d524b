#include "linux/ProcessHttpClient.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <memory>

#include "system/FetchOutput.h"

namespace orvik {
namespace {

// Room for the helper's first line, past the body.
constexpr qint64 kFirstLineBytes = 4096;
// What a helper may write for a request without a size limit.
constexpr qint64 kMostOutputBytes = qint64(256) * 1024 * 1024;

HttpResult failure(std::string message) {
  HttpResult result;
  result.transportError = std::move(message);
  return result;
}

}  // namespace

ProcessHttpClient::ProcessHttpClient(QString helper, std::chrono::milliseconds timeout)
    : helper_(std::move(helper)), timeout_(timeout) {}

QString ProcessHttpClient::installedHelper() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/orvik-fetch");
}

void ProcessHttpClient::get(const std::string& url, Completion done) {
  getWithin(url, HttpLimits{}, std::move(done));
}

void ProcessHttpClient::getWithin(const std::string& url, const HttpLimits& limits,
                                  Completion done) {
  QStringList arguments;
  if (limits.httpsOnly) arguments << QStringLiteral("--https-only");
  if (limits.maxBodyBytes > 0)
    arguments << QStringLiteral("--max-bytes") << QString::number(limits.maxBodyBytes);
  // Whatever the URL holds, it is never read as an option.
  arguments << QStringLiteral("--timeout-ms") << QString::number(timeout_.count())
            << QStringLiteral("--") << QString::fromStdString(url);

  auto* process = new QProcess(&processes_);
  process->setProgram(helper_);
  process->setArguments(arguments);
  // The helper's complaints go to the launcher's own error output, as a library's would.
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->setStandardInputFile(QProcess::nullDevice());

  const qint64 mostOutput = limits.maxBodyBytes > 0
                                ? static_cast<qint64>(limits.maxBodyBytes) + kFirstLineBytes
                                : kMostOutputBytes;
  auto output = std::make_shared<QByteArray>();
  // Set once the request has ended one way or another; `done` runs exactly once.
  auto ended = std::make_shared<bool>(false);
  auto finish = [process, ended, done = std::move(done)](HttpResult result) {
    if (*ended) return;
    *ended = true;
    process->disconnect();
    process->kill();
    // Reaped once it has gone, without blocking the main thread.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    if (process->state() == QProcess::NotRunning) process->deleteLater();
    done(std::move(result));
  };
  auto finishShared = std::make_shared<decltype(finish)>(std::move(finish));

  QObject::connect(process, &QProcess::readyReadStandardOutput, &completions_,
                   [process, output, mostOutput, finishShared] {
                     output->append(process->readAllStandardOutput());
                     if (output->size() > mostOutput)
                       (*finishShared)(failure("The download helper wrote more than " +
                                               std::to_string(mostOutput) + " bytes."));
                   });
  QObject::connect(
      process, &QProcess::finished, &completions_,
      [this, process, output, finishShared](int exitCode, QProcess::ExitStatus exitStatus) {
        output->append(process->readAllStandardOutput());
        const std::string helper = helper_.toStdString();
        if (exitStatus != QProcess::NormalExit) {
          (*finishShared)(failure("The download helper " + helper + " crashed."));
          return;
        }
        if (exitCode != 0) {
          (*finishShared)(failure("The download helper " + helper + " failed (exit status " +
                                  std::to_string(exitCode) + ")."));
          return;
        }
        (*finishShared)(decodeFetchOutput(
            std::string_view(output->constData(), static_cast<std::size_t>(output->size())),
            helper));
      });
  QObject::connect(
      process, &QProcess::errorOccurred, &completions_,
      [this, process, finishShared](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        (*finishShared)(failure("Could not start the download helper " + helper_.toStdString() +
                                ": " + process->errorString().toStdString()));
      });
  // The helper gives up on a transfer that stalls for the time-out; one that hangs anyway is
  // stopped a while later.
  auto* watchdog = new QTimer(process);
  watchdog->setSingleShot(true);
  QObject::connect(watchdog, &QTimer::timeout, &completions_,
                   [finishShared] { (*finishShared)(failure("The request timed out.")); });
  watchdog->start(std::chrono::milliseconds(timeout_ * 2 + std::chrono::seconds(5)));

  process->start();
}

}  // namespace orvik
