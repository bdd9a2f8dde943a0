// The station's loop; see station.h.
#include "tools/station.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>

#include "data/byte_stream.h"
#include "data/data_file.h"
#include "data/limits.h"
#include "data/statistics.h"
#if VANTREX_DOCUMENTS
#include "documents/documents.h"
#endif
#include "link/logger_decoder.h"
#include "link/protocol.h"
#include "link/receive_loop.h"
#include "link/uart_line.h"
#include "output/csv_export.h"
#include "platform/child_process.h"
#include "platform/cp437.h"
#include "platform/digest.h"
#include "platform/new_file.h"
#include "platform/process_image.h"
#include "platform/serial.h"
#include "platform/signal_wait.h"
#include "platform/version.h"
#include "tools/answered_uart.h"
#include "tools/documents_program.h"
#include "tools/station_alarm.h"
#include "tools/station_archive.h"
#include "tools/station_log.h"
#include "tools/tool_session.h"

namespace vx {
namespace {

using Steady = std::chrono::steady_clock;

// Uses the steady clock, so setting the system's time does not disturb the time-outs and the
// logged durations.
int64_t MillisecondsSince(Steady::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - t).count();
}

// One listening on the line: ends on a stop signal, on SIGHUP before a
// file began, when a file begun has had no block for the time-out, or when
// the device fails. `look` does the station's idle work and takes a
// signal.
class AttemptWatch : public LineWatch, public ReceiveWatch {
 public:
  AttemptWatch(const AnsweredUart& uart, double timeout, std::function<int()> look)
      : uart_(uart), timeout_(timeout), look_(std::move(look)) {}

  bool Abandon() override { return Ended(); }
  bool Leave() override { return Ended(); }
  bool DeviceFailed(const char* why) override {
    Failure = why;
    return true;
  }
  // From the first block on, a file counts as begun: the time-out applies, and SIGHUP no longer
  // ends the listening.
  void Taken(BlockKind, DecodeOutcome outcome, int) override {
    Began = true;
    StoreFull |= outcome == DecodeOutcome::StoreFull;
  }

  std::string Failure;
  bool Began = false, StoreFull = false, TimedOut = false, Reload = false;
  int Signal = 0;

 private:
  bool Ended() {
    // Each call takes a signal away, so it must be remembered here. SIGHUP is only noted while a
    // file is coming in, and Run reloads after that file; another signal ends even a file half
    // received. With no file begun, the wait on a quiet line has no time limit.
    int s = look_();
    if (s == SIGHUP)
      Reload = true;
    else if (s)
      Signal = s;
    if (Signal || (Reload && !Began)) return true;
    TimedOut = Began && uart_.SecondsSinceAnswer() > timeout_;
    return TimedOut;
  }

  // Only a reference: the UART must outlive the watch, so Listen declares it first.
  const AnsweredUart& uart_;
  double timeout_;
  std::function<int()> look_;
};

// What one call of Listen gives back to Run. Received is empty if the line could not be set up,
// and Reason is empty when Done is true.
struct Attempt {
  bool Done = false;
  std::unique_ptr<ToolData> Received;
  std::string Reason;  // why it did not end with a file
  Steady::time_point LastAnswer;
  bool Began = false, StoreFull = false, Reload = false;
  int Signal = 0;
};

// The device's failure without its path, which the UART shortens to fit
// the program's message box and the log gives whole beside it.
std::string DeviceReason(const std::string& failure) {
  // Cuts at the last colon and blank: "Cannot open /dev/x: No such file" becomes "cannot open: No
  // such file". A text without a colon is kept whole behind the prefix.
  size_t colon = failure.rfind(": ");
  std::string why = colon == std::string::npos ? failure : failure.substr(colon + 2);
  return (failure.rfind("Cannot open ", 0) == 0 ? "cannot open: " : "failed: ") + why;
}

// More than one cause can hold at once, so the order decides: the device's failure first, then a
// signal, then the time-out. The time-out is shown in whole seconds, 2.5 as 2.
std::string ReasonOf(ReceiveEnd end, const AttemptWatch& w, double timeout) {
  if (!w.Failure.empty()) return DeviceReason(w.Failure);
  if (w.Signal) return std::string("stopped by SIG") + sigabbrev_np(w.Signal);
  if (w.TimedOut) return "no block came for " + std::to_string(static_cast<int>(timeout)) + " s";
  if (end == ReceiveEnd::NotBinary) return "Binary File only";
  if (end == ReceiveEnd::TransmissionError) return "Transmission error";
  return "the transfer was abandoned";
}

// What an alarm raised: kept until its command and its mail have gone out.
struct Notice {
  std::string Logger, AlarmTime, Subject, Body, Json, Bytes;
  LimitSet Limits{};
};

struct Pending {
  enum class Kind { Command, Mail } What;
  std::shared_ptr<const Notice> Of;
};

// The notice is kept beside the child so that Reap can queue the command again if it fails.
struct RunningCommand {
  std::unique_ptr<ChildProcess> Child;
  std::shared_ptr<const Notice> Of;
  Steady::time_point Started;
};

// Pending actions kept at most, the oldest given up first.
constexpr size_t PendingKept = 16;

// Run alternates between Listen, which receives one file, and Process, which stores it, analyses
// it and raises alarms. All of it runs on one thread: finished commands are collected by Look
// while the line is listened to, and failed actions wait in pending_ for the next download.
class Station {
 public:
  Station(const StationOptions& options, const StationReload& reload)
      : options_(options), reload_(reload) {}
  int Run();

 private:
  int Look();
  void Reap();
  Attempt Listen();
  void Process(Attempt& a);
  void Store(const std::string& logger, const std::string& bytes, DataSet& data, Event& e,
             std::string* path);
  // The settings for the download; its source the stored file (or the
  // logger) and the SHA-256 of its bytes.
  AnalysisSettings Analyse(DataSet& data, const std::string& logger, const std::string& stored,
                           std::string_view bytes);
  // Starts the pending commands; the pending mails, taken out.
  std::deque<Pending> StartCommands();
  void StartCommand(const std::shared_ptr<const Notice>& n);
  void Mail(const std::shared_ptr<const Notice>& n);
  std::string Report(const Notice& n, const std::filesystem::path& folder);
  void Queue(Pending p);
  void Reload();
  bool OpenArchive();
  void DeviceState(bool listening, const std::string& reason);

  StationOptions options_;
  // A reference to the caller's function, which must live as long as the station.
  const StationReload& reload_;
  SignalWait signals_;
  ToolClock clock_;
  std::unique_ptr<EventLog> log_;
  std::unique_ptr<StationArchive> archive_;
  // Empty when the template could not be parsed; Store then writes no file.
  std::optional<NameTemplate> names_;
  std::deque<Pending> pending_;
  std::vector<RunningCommand> running_;
  // Remembers a SIGHUP until the top of Run's loop, the one place where the options are replaced,
  // so they never change during a file.
  bool reloadAsked_ = false;
  bool listening_ = false;
  // The state last logged. The dash is a reason that no failure gives, so the first state after
  // the start or a reload is always logged.
  std::string deviceReason_ = "-";
  int64_t downloads_ = 0;
};

int Station::Look() {
  // Commands are collected first, so one that has just ended is logged even when the signal taken
  // next stops the station.
  Reap();
  return signals_.Take(0);
}

void Station::DeviceState(bool listening, const std::string& reason) {
  // Run tries a missing device again and again; only a change of state or reason is logged, so the
  // same failure does not fill the log.
  if (listening == listening_ && reason == deviceReason_) return;
  listening_ = listening;
  deviceReason_ = reason;
  Event e(listening ? "listening" : "waiting");
  e.Add("device", options_.Port);
  if (!listening) e.Add("reason", reason);
  log_->Write(e);
}

// Each call opens the device anew and gives each file a fresh data set and decoder, so nothing of
// a broken transfer reaches the next.
Attempt Station::Listen() {
  Attempt a;
  AnsweredUart uart(options_.Port);
  AttemptWatch watch(uart, options_.Timeout, [this] { return Look(); });
  UartLine line(uart, Com1Registers, watch);
  // Stays Abandoned if the line cannot be set up; the reason then comes from the failure kept by
  // the watch.
  ReceiveEnd end = ReceiveEnd::Abandoned;
  if (line.SetUp(options_.Baud)) {
    DeviceState(true, "");
    a.Received = std::make_unique<ToolData>(clock_);
    DataSet& data = a.Received->Data();
    if (data.ReserveStore(MaxStoreBytes).Failed()) {
      a.Reason = "insufficient memory";
      return a;
    }
    data.Rewind();
    LoggerDecoder decoder(data);
    end = ReceiveLoggerFile(line, decoder, watch);
    // The last ACK, which the logger waits for after the NAK of its end-of-file block. It is sent
    // before any storing or analysis, so the logger is not held up by them.
    if (end == ReceiveEnd::Done) line.Send(Ack);
    // The store can also turn out too small when the decoder finishes, so a false from Finish
    // counts as full like the outcome of a block.
    watch.StoreFull |= !decoder.Finish();
  }
  // Read after the last ACK was sent: store_ms and alarm_ms are counted from this time.
  a.LastAnswer = uart.LastAnswer();
  a.Done = end == ReceiveEnd::Done;
  // Twelve bad blocks, or a file that is not binary, are a download that
  // failed even before a block was taken.
  a.Began =
      watch.Began || a.Done || end == ReceiveEnd::TransmissionError || end == ReceiveEnd::NotBinary;
  a.StoreFull = watch.StoreFull;
  a.Reload = watch.Reload;
  a.Signal = watch.Signal;
  if (!a.Done) a.Reason = ReasonOf(end, watch, options_.Timeout);
  return a;
}

// Gives the process's exit status: 1 if the archive cannot be opened at the start, 0 for a stop
// with no file begun, and 128 plus the signal's number for a file cut short, so 143 for SIGTERM,
// which is 15.
int Station::Run() {
  log_ = std::make_unique<EventLog>(options_.JsonLog, options_.LogPath);
  // A log that cannot be opened does not stop the station; the failure is reported and the loop
  // starts all the same.
  if (Status opened = log_->Reopen(); opened.Failed())
    log_->Write(Event("log-failed").Add("reason", opened.Message()));
  names_ = NameTemplate::Parse(options_.Name).Value;
  if (!OpenArchive()) return 1;
  log_->Write(Event("start").Add("device", options_.Port).Add("version", SoftwareVersion));
  for (;;) {
    // Done between two listenings, so a file is always received and processed under one set of
    // options.
    if (reloadAsked_) Reload();
    Attempt a = Listen();
    reloadAsked_ |= a.Reload;
    if (a.Signal) {
      const char* name = sigabbrev_np(a.Signal);
      if (!a.Began) {
        log_->Write(Event("stop").Add("signal", std::string("SIG") + name));
        return 0;
      }
      log_->Write(Event("abandoned").Add("device", options_.Port).Add("reason", a.Reason));
      return 128 + a.Signal;
    }
    if (a.Done) {
      Process(a);
      continue;
    }
    // The device answered, so there is no pause: the logger may try again at once.
    if (a.Began) {
      log_->Write(Event("failed").Add("device", options_.Port).Add("reason", a.Reason));
      continue;
    }
    if (a.Reload) continue;
    // No file began: the device is not there, or went.
    DeviceState(false, a.Reason);
    // Waiting here keeps a missing device from being tried without a break, and a signal that
    // comes meanwhile is acted on below. Look does not run now, so Reap is called directly.
    int s = signals_.Take(1000);
    Reap();
    if (s == SIGHUP) {
      reloadAsked_ = true;
    } else if (s) {
      log_->Write(Event("stop").Add("signal", std::string("SIG") + sigabbrev_np(s)));
      return 0;
    }
  }
}

void Station::Reload() {
  reloadAsked_ = false;
  // The new options are read into a copy; if that fails, or no reload function was given, the old
  // ones stay in force and the station goes on.
  StationOptions fresh = options_;
  Status reloaded = reload_ ? reload_(&fresh) : Status::Failure(std::string());
  if (reloaded.Failed()) {
    log_->Write(Event("reload-failed").Add("reason", reloaded.Message() ? reloaded.Message() : ""));
    return;
  }
  std::optional<NameTemplate> names = NameTemplate::Parse(fresh.Name).Value;
  // Both comparisons must come before options_ is overwritten, or no change would ever be seen.
  bool archiveChanged = fresh.Archive != options_.Archive;
  bool logChanged = fresh.LogPath != options_.LogPath;
  options_ = fresh;
  names_ = names;
  if (logChanged) log_ = std::make_unique<EventLog>(options_.JsonLog, options_.LogPath);
  log_->SetJson(options_.JsonLog);
  // Reopened even when the path is the same, so that a log file moved away is replaced by a new
  // one.
  if (Status opened = log_->Reopen(); opened.Failed())
    log_->Write(Event("log-failed").Add("reason", opened.Message()));
  if (archiveChanged) OpenArchive();
  // Forgets the logged state, so the next Listen reports the device again, which may be another
  // one now.
  listening_ = false;
  deviceReason_ = "-";
  log_->Write(Event("reload").Add("device", options_.Port));
}

bool Station::OpenArchive() {
  // The old archive is dropped first, so it is never used on after a failed change. True with no
  // archive means that none is asked for; at the start a false ends the station, after a reload it
  // goes on without one.
  archive_.reset();
  if (options_.Archive.empty()) return true;
  Result<std::unique_ptr<StationArchive>> opened = OpenStationArchive(options_.Archive);
  archive_ = std::move(opened.Value);
  if (!archive_)
    log_->Write(Event("archive-failed")
                    .Add("archive", options_.Archive)
                    .Add("reason", opened.Error.Message() ? opened.Error.Message() : ""));
  return archive_ != nullptr;
}

std::string LoggerName(const DataSet& data) {
  std::string name = Cp437ToUtf8(data.DataFileName.Name());
  // Trailing blanks are cut off: "FIELD  " becomes "FIELD". A name of blanks alone becomes LOGGER,
  // so the result is never empty and can serve in file names and in the log.
  size_t end = name.find_last_not_of(' ');
  name = end == std::string::npos ? "" : name.substr(0, end + 1);
  return name.empty() ? "LOGGER" : name;
}

std::tm TmOf(const DateTime& t) {
  std::tm out{};
  out.tm_year = t.Year();
  out.tm_mon = t.Month();
  // The day counts from 0 here and from 1 in std::tm; year and month are passed on unchanged.
  out.tm_mday = t.Day() + 1;
  out.tm_hour = t.Hour();
  out.tm_min = t.Minute();
  out.tm_sec = t.Second();
  out.tm_isdst = -1;
  // mktime may also shift the hour, for instance for 02:30 on a night when the clocks go forward.
  // It works on a copy, from which two fields are taken, so the logger's own time stays as
  // recorded.
  std::tm copy = out;
  std::mktime(&copy);  // the weekday and the day of the year for %a, %j
  out.tm_wday = copy.tm_wday;
  out.tm_yday = copy.tm_yday;
  return out;
}

// The archive and the folder are served independently: a failure in one is noted in the event and
// does not keep the download from the other. The path is set only once the file is written, so an
// empty path tells the caller that there is none.
void Station::Store(const std::string& logger, const std::string& bytes, DataSet& data, Event& e,
                    std::string* path) {
  if (archive_) {
    ArchivedDownload a =
        archive_->Add(bytes, logger, "line " + options_.Port, options_.Analysis.Zone);
    if (a.Said.Ok())
      e.Add("archive", "download " + std::to_string(a.Download));
    else
      e.Add("archive_error", a.Said.Message() ? a.Said.Message() : "");
  }
  if (options_.Dir.empty() || !names_) return;
  NameFields fields;
  fields.Logger = logger;
  fields.Start = TmOf(data.StartTime);
  std::time_t now = std::time(nullptr);
  localtime_r(&now, &fields.Received);
  // An existing file is never overwritten: if the name is taken, the template is asked for the
  // name of the next attempt. The bound ends the search if the template runs out of new names,
  // while a real write failure ends it at once.
  for (int attempt = 1; attempt <= 100000; ++attempt) {
    std::string name = names_->Name(fields, attempt);
    std::string full = (std::filesystem::path(options_.Dir) / name).string();
    Result<NewFileOutcome> outcome = WriteNewFile(full, bytes);
    if (outcome.Value == NewFileOutcome::Written) {
      e.Add("file", name);
      *path = full;
      return;
    }
    if (outcome.Value == NewFileOutcome::Failed) {
      e.Add("file_error", full + ": " + outcome.Error.Message());
      return;
    }
  }
  e.Add("file_error", "every name the template gives is taken");
}

AnalysisSettings Station::Analyse(DataSet& data, const std::string& logger,
                                  const std::string& stored, std::string_view bytes) {
  // Limits are looked for in a fixed order: those in the options, then those the archive keeps for
  // this logger, then the limits file in the folder. Without a folder the limits are marked as
  // given though empty, so that no file in the current directory is picked up.
  AnalysisRequest q = options_.Analysis;
  if (!q.LimitsGiven && archive_) {
    LimitSet kept{};
    Status read = archive_->Limits(logger, &kept);
    if (read.Failed())
      log_->Write(Event("limits-failed")
                      .Add("logger", logger)
                      .Add("reason", read.Message() ? read.Message() : ""));
    bool any = false;
    // An archive entry with no channel set counts as no limits, so the limits file still gets its
    // turn. So does a failed read, which is only logged.
    for (const ChannelLimits& c : kept) any |= c.Set();
    if (any) {
      q.Limits = kept;
      q.LimitsGiven = true;
    }
  }
  // NAME.LIM lies in the folder of the files, named after the logger.
  if (!q.LimitsGiven && options_.Dir.empty()) q.LimitsGiven = true;
  std::string beside = (std::filesystem::path(options_.Dir.empty() ? "." : options_.Dir) /
                        (UsableName(logger) + ".LBN"))
                           .string();
  ResolvedAnalysis r = ResolveAnalysis(q, data, beside);
  if (!r.Warning.empty())
    log_->Write(Event("limits-failed").Add("logger", logger).Add("reason", r.Warning));
  // Refused limits do not cost the download its analysis: they are logged, and the request is
  // resolved again with none.
  if (r.Status != 0) {
    log_->Write(Event("limits-refused").Add("logger", logger).Add("reason", r.Message));
    q.Limits = {};
    q.LimitsGiven = true;
    q.Fahrenheit = false;  // the data set's values are in °F already
    r = ResolveAnalysis(q, data, beside);
  }
  // The source is the bare file name, or the logger's name if nothing was stored. The digest is
  // taken from the bytes in memory, so it is there in both cases.
  r.Settings.Source = {stored.empty() ? logger : std::filesystem::path(stored).filename().string(),
                       Sha256Hex(bytes)};
  return r.Settings;
}

void Station::Process(Attempt& a) {
  ++downloads_;
  DataSet& data = a.Received->Data();
  data.CompleteFill(data.StartTime, data.Interval);
  ComputeStatistics(data, 32767, -32768);
  std::string logger = LoggerName(data);
  Event e("download");
  e.Add("logger", logger).Add("records", static_cast<int64_t>(data.RecordCount));
  e.Add("start", IsoDateTime(data.StartTime, 'T'));
  if (a.StoreFull) e.Add("store", "full: the rest of the file is left out");
  // The data file is made once in memory. The archive, the stored file, the digest and the mailed
  // report all use these same bytes.
  MemorySink sink;
  std::string path;
  // Collects the fields from storing apart, so that they can be appended after the alarm's in the
  // one download line.
  Event stored("");
  if (WriteDataFile(data, sink).Failed())
    stored.Add("file_error", "the data file cannot be made");
  else
    Store(logger, sink.Bytes(), data, stored, &path);
  // Measured before the analysis, so it covers receiving the last answer up to storing and no
  // more.
  int64_t storeMs = MillisecondsSince(a.LastAnswer);

  AnalysisSettings settings = Analyse(data, logger, path, sink.Bytes());
  DataFacts facts = GatherFacts(data, settings);
  int64_t excursions = 0;
  for (const ChannelFacts& c : facts.Channels)
    excursions += static_cast<int64_t>(c.Analysis.Excursions.size());
  std::optional<AlarmVerdict> verdict = VerdictOf(data, facts, logger);
  e.Add("alarm", verdict.has_value()).Add("excursions", excursions);
  if (verdict) {
    auto n = std::make_shared<Notice>(Notice{logger, verdict->AlarmTime, verdict->Subject,
                                             verdict->Body, "", sink.Bytes(), settings.Limits});
#if VANTREX_DOCUMENTS
    n->Json = InfoJsonArray({InfoJson(data, path.empty() ? options_.Port : path, settings)});
#endif
    // New actions join those still waiting from earlier downloads, so StartCommands tries the old
    // ones first.
    if (!options_.OnAlarm.empty()) Queue({Pending::Kind::Command, n});
    if (!options_.Mail.To.empty()) Queue({Pending::Kind::Mail, n});
  }
  // The alarm commands start before the line is logged, the mails after.
  std::deque<Pending> mails = StartCommands();
  e.Append(stored).Add("store_ms", storeMs);
  if (verdict && !options_.OnAlarm.empty()) e.Add("alarm_ms", MillisecondsSince(a.LastAnswer));
  log_->Write(e);
  // Goes through its own list: a mail that fails is put into pending_ and is tried at the next
  // download, not again in this loop.
  for (const Pending& p : mails) Mail(p.Of);
}

// Called once for each download, which is the only time waiting actions are tried again. With a
// command, a mail and a command waiting, both commands are started and the mail is returned.
std::deque<Pending> Station::StartCommands() {
  std::deque<Pending> now, mails;
  // The queue is emptied before the loop because a command that does not start is queued again.
  // Looping over pending_ itself would change it underneath and retry without end.
  now.swap(pending_);
  for (Pending& p : now) {
    if (p.What == Pending::Kind::Command)
      StartCommand(p.Of);
    else
      mails.push_back(std::move(p));
  }
  return mails;
}

void Station::Queue(Pending p) {
  // With 16 waiting, a 17th pushes out the oldest. It is logged before it is removed, since the
  // reference to it ends with pop_front.
  if (pending_.size() >= PendingKept) {
    const Pending& old = pending_.front();
    log_->Write(Event(old.What == Pending::Kind::Command ? "alarm-command-dropped" : "mail-dropped")
                    .Add("logger", old.Of->Logger)
                    .Add("alarm_time", old.Of->AlarmTime));
    pending_.pop_front();
  }
  pending_.push_back(std::move(p));
}

// Does not wait for the command; Reap follows it from running_. The command gets the logger and
// the alarm's time in its environment and the JSON text as its input.
void Station::StartCommand(const std::shared_ptr<const Notice>& n) {
  ChildSpec spec;
  spec.Words = options_.OnAlarm;
  spec.Environment = {"VANTREX_LOGGER=" + n->Logger, "VANTREX_ALARM_TIME=" + n->AlarmTime};
  spec.Input = n->Json;
  auto child = std::make_unique<ChildProcess>();
  if (Status started = child->Start(spec); started.Failed()) {
    log_->Write(Event("alarm-command-failed")
                    .Add("logger", n->Logger)
                    .Add("command", options_.OnAlarm[0])
                    .Add("reason", started.Message()));
    // Waits for the next download. The command is not in running_, so Reap cannot queue it a
    // second time.
    Queue({Pending::Kind::Command, n});
    return;
  }
  running_.push_back({std::move(child), n, Steady::now()});
}

void Station::Reap() {
  // The index moves on only past commands still running: erasing one moves the next into its
  // place. The reference into the vector is not used after the erase.
  for (size_t i = 0; i < running_.size();) {
    RunningCommand& r = running_[i];
    std::string outcome;
    bool ended = r.Child->Ended(&outcome);
    // Ended is asked first, so a command that finished just at the limit is not reported as
    // killed.
    if (!ended && MillisecondsSince(r.Started) >= AlarmCommandSeconds * 1000) {
      r.Child->Kill();
      outcome = "killed after " + std::to_string(AlarmCommandSeconds) + " s";
      ended = true;
    }
    if (!ended) {
      ++i;
      continue;
    }
    // An empty outcome stands for success. Anything else, a kill included, queues the command
    // again for the next download.
    if (outcome.empty()) {
      log_->Write(Event("alarm-command").Add("logger", r.Of->Logger).Add("outcome", "done"));
    } else {
      log_->Write(Event("alarm-command-failed").Add("logger", r.Of->Logger).Add("reason", outcome));
      Queue({Pending::Kind::Command, r.Of});
    }
    running_.erase(running_.begin() + static_cast<long>(i));
  }
}

// The analysis options of the request but the limits, which the report
// reads from the limits file beside its data file.
std::vector<std::string> ReportAnalysisWords(const AnalysisRequest& q) {
  std::vector<std::string> words;
  auto add = [&words](std::initializer_list<std::string> w) { words.insert(words.end(), w); };
  // Asks whether a delay was given, not whether it is above zero, so an explicit 0 is passed on
  // too. An option and its value are separate words: 600 gives "--delay" and "600".
  if (q.Rules.DelaySeconds) add({"--delay", std::to_string(*q.Rules.DelaySeconds)});
  if (q.Rules.CumulativeSeconds) add({"--cumulative", std::to_string(*q.Rules.CumulativeSeconds)});
  if (q.ActivationEnergy != DefaultActivationEnergy)
    add({"--activation-energy", std::to_string(q.ActivationEnergy)});
  if (q.Daily) add({"--daily"});
  if (q.Fahrenheit) add({"--fahrenheit"});
  if (q.NoZone) add({"--tz", "none"});
  if (!q.Zone.empty()) add({"--tz", q.Zone});
  if (q.Utc) add({"--utc"});
  return words;
}

// Gives an empty text on success and otherwise the reason, which Mail logs and adds to the body.
// The data and limits files share one base name, by which the report program finds the limits.
std::string Station::Report(const Notice& n, const std::filesystem::path& folder) {
  std::string base = UsableName(n.Logger);
  std::filesystem::path data = folder / (base + ".LBN"), pdf = folder / (base + ".pdf");
  std::ofstream out(data, std::ios::binary);
  out.write(n.Bytes.data(), static_cast<std::streamsize>(n.Bytes.size()));
  out.close();
  bool limited = false;
  for (const ChannelLimits& c : n.Limits) limited |= c.Set();
  if (limited) {
    std::ofstream limits(folder / (base + ".LIM"), std::ios::binary);
    limits << FormatLimitsFile(n.Limits);
    limits.close();
    // Carries a failure of the limits file over to the other stream, so one test covers both. The
    // files are closed before it because buffered bytes may fail only then.
    if (!limits) out.setstate(std::ios::failbit);
  }
  if (!out) return "the report's data cannot be written in " + folder.string();
  ChildSpec spec;
  spec.Words = {"", "report", data.string(), "--format", "pdf", "-o", pdf.string()};
  for (std::string& w : ReportAnalysisWords(options_.Analysis)) spec.Words.push_back(std::move(w));
  std::string programs = RunningProgramFolder();
  // The first place where the program exists decides: if it does not start there, that is the
  // result and no other place is tried. If the running program's folder is unknown, each place is
  // skipped and the program counts as not installed.
  for (const std::string& place : DocumentsProgramPlaces(programs)) {
    if (programs.empty() || !std::filesystem::exists(place)) continue;
    spec.Words[0] = place;
    ChildProcess child;
    if (Status started = child.Start(spec); started.Failed())
      return place + ": " + started.Message();
    std::string outcome = child.Finish(120);
    return outcome.empty() ? "" : std::string(DocumentsProgram) + " report: " + outcome;
  }
  return std::string(DocumentsProgram) + " is not installed";
}

// The mail goes out even without its report: the alarm matters more than the attachment, and the
// body then says why it is missing.
void Station::Mail(const std::shared_ptr<const Notice>& n) {
  std::error_code ec;
  std::filesystem::path folder;
  std::string attachment, reportError = "no temporary folder";
  // A folder of its own, made afresh (mkdir fails on any name already
  // there), so that no one else's file can stand in for the report.
  std::random_device random;
  bool made = false;
  // Tries up to ten random names. The error code versions of the calls are used, so a missing
  // temporary folder ends in the reason set above and not in an exception.
  for (int i = 0; i < 10 && !made; ++i) {
    folder = std::filesystem::temp_directory_path(ec) /
             ("vantrex-station-" + std::to_string(random()) + std::to_string(random()));
    made = std::filesystem::create_directory(folder, ec);
  }
  if (made) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    reportError = Report(*n, folder);
  }
  // Must be the name Report gives the PDF in the folder; it is also the attachment's name in the
  // mail.
  std::string pdfName = UsableName(n->Logger) + ".pdf";
  if (reportError.empty())
    attachment = (folder / pdfName).string();
  else
    log_->Write(Event("report-failed").Add("logger", n->Logger).Add("reason", reportError));
  // A copy, so that the note about a missing report does not stay in the notice and pile up with
  // each retry.
  std::string body = n->Body;
  if (!reportError.empty()) body += "\n(The report could not be made: " + reportError + ")\n";
  Status sent = SendMail(options_.Mail, n->Subject, body, attachment, pdfName);
  // Only after SendMail, as the attachment lies in this folder, and before the result is looked
  // at, so that it is removed after a failure too.
  if (made) std::filesystem::remove_all(folder, ec);
  if (sent.Ok()) {
    log_->Write(Event("mail")
                    .Add("logger", n->Logger)
                    .Add("to", options_.Mail.To[0])
                    .Add("subject", n->Subject));
    return;
  }
  log_->Write(Event("mail-failed")
                  .Add("logger", n->Logger)
                  .Add("server", options_.Mail.Server)
                  .Add("reason", sent.Message() ? sent.Message() : ""));
  // The next download tries again and makes the report afresh from the bytes in the notice.
  Queue({Pending::Kind::Mail, n});
}

}  // namespace

int RunStationLoop(const StationOptions& options, const StationReload& reload) {
  Station station(options, reload);
  return station.Run();
}

}  // namespace vx
