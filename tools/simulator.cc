// The Organiser's side of the link, block by block; see simulator.h.
#include "tools/simulator.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>

#include "link/protocol.h"
#include "platform/serial_peer.h"

namespace vx {
namespace {

constexpr int64_t Second = 1000000000;

// Drops any fraction of a nanosecond: 0.002 s gives 2000000.
int64_t Nanoseconds(double seconds) {
  return static_cast<int64_t>(seconds * Second);
}

// Plays one run on one thread. Bytes from the program come in through Take, which hands each to
// Note; Note files ACKs and NAKs in answers_, or counts an ACK as early while a block is going
// out. SendBlock and SendFile then act on what was filed.
class Peer {
 public:
  // A byte is 10 bits on the line, so at 9600 baud it takes 10000000000 / 9600 = 1041666 ns. The
  // lower bound of 1 keeps a baud rate of 0 from dividing by zero.
  Peer(PeerLine& line, const SimulateOptions& o, SimulateResult& r)
      : line_(line), o_(o), r_(r), byteTime_(10 * Second / std::max<uint32_t>(o.Baud, 1)) {}

  void Run() {
    if (o_.WaitForXon && !AwaitXon()) return;
    // Taken after the wait for XON, so the elapsed time leaves that wait out. The loop tests the
    // outcome besides the status because silence and a hang-up end the run with status 0.
    int64_t start = MonotonicNanoseconds();
    for (size_t i = 0; i < o_.Files.size() && r_.Status == 0 && r_.Outcome == "done"; ++i)
      SendFile(o_.Files[i], i == 0);
    r_.ElapsedNanoseconds = MonotonicNanoseconds() - start;
  }

 private:
  // Ended: an ACK came before the block was out, the second ACK of the
  // block before it; the program has ended the transfer and takes no more.
  enum class Sent { Ack, Nak, Ended, NoAnswer, Failed };

  void Stop(int status, std::string outcome, std::string error = {}) {
    r_.Status = status;
    r_.Outcome = std::move(outcome);
    r_.Error = std::move(error);
  }

  void Note(uint8_t b) {
    ++r_.LineBytes;
    if (o_.OnAnswer) o_.OnAnswer(b);
    int64_t now = MonotonicNanoseconds();
    switch (b) {
      case Ack:
      case Nak:
        (b == Ack ? r_.Acks : r_.Naks)++;
        r_.Answers += b == Ack ? 'A' : 'N';
        // A NAK that comes while a block is going out is counted and shown in Answers but
        // otherwise ignored; only an ACK there has a meaning.
        if (sending_) {
          earlyAcks_ += b == Ack;  // before the block was out: not its answer
        } else {
          answers_.push_back({b, now});
        }
        return;
      case Xon:
        ++r_.Xons;
        r_.Answers += 'X';
        lastXon_ = now;
        return;
      default:
        ++r_.Others;
        r_.Answers += '?';
    }
  }

  // Takes what arrives until the deadline, or until the first bytes.
  bool Take(int64_t deadline) {
    uint8_t buffer[256];
    // A read that brings nothing is no failure: the callers look at the clock themselves. False
    // means that the line failed or was stopped, and Stop has then recorded why.
    long n = line_.Read(buffer, sizeof buffer, deadline);
    if (n < 0) {
      Stop(1, line_.Stopped() ? "stopped" : "line failed", line_.Failure());
      return false;
    }
    for (long i = 0; i < n; ++i) Note(buffer[i]);
    return true;
  }
  // Take returns at the first bytes, so it is called again until the time is up. With a deadline
  // already past nothing is read.
  bool TakeUntil(int64_t deadline) {
    while (MonotonicNanoseconds() < deadline)
      if (!Take(deadline)) return false;
    return true;
  }

  bool Write(const std::vector<uint8_t>& bytes) {
    // Set before the first Take, so that an ACK still waiting on the line counts as the second ACK
    // of the block before, and not as the answer to this one.
    sending_ = true;
    earlyAcks_ = 0;
    bool ok = Take(0);  // what came before this block
    if (!ok) {
    } else if (!o_.Pace) {
      ok = line_.Write(bytes.data(), bytes.size());
    } else {
      // Each byte is due at a fixed time from the start, not a pause after the last one, so small
      // delays do not add up. At 9600 baud byte 100 is due 104166600 ns after the start. The waits
      // are spent reading, which is how an early ACK is noticed.
      int64_t start = MonotonicNanoseconds();
      for (size_t k = 0; ok && k < bytes.size(); ++k) {
        ok = TakeUntil(start + static_cast<int64_t>(k) * byteTime_) && line_.Write(&bytes[k], 1);
      }
    }
    sending_ = false;
    // Take has already recorded its own failure; the test of the status keeps that reason from
    // being overwritten.
    if (!ok && r_.Status == 0) Stop(1, "line failed", line_.Failure());
    r_.LineBytes += bytes.size();
    return ok;
  }

  std::vector<uint8_t> Noise() {
    std::vector<uint8_t> bytes;
    std::uniform_int_distribution<int> any(0, 255);
    while (static_cast<int>(bytes.size()) < o_.Noise) {
      // STX would start a block for the program, so it is drawn again; the noise still reaches its
      // full length.
      uint8_t b = static_cast<uint8_t>(any(random_));
      if (b != Stx) bytes.push_back(b);
    }
    return bytes;
  }

  Sent SendBlock(const std::vector<uint8_t>& block, bool spoil) {
    // Made once for each call: a block resent after an XON goes out with the same noise, one
    // resent after a NAK with new noise.
    std::vector<uint8_t> bytes = Noise();
    std::vector<uint8_t> frame = FrameBlock(block);
    // An exclusive or with a value other than zero always changes the byte, so a spoilt block can
    // never come out right by chance.
    if (spoil) frame.back() ^= 0x5A;
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    for (;;) {
      answers_.clear();
      ++r_.Blocks;
      if (!Write(bytes)) return Sent::Failed;
      if (earlyAcks_ > 0) return Sent::Ended;
      int64_t sent = MonotonicNanoseconds();
      int64_t deadline = sent + Nanoseconds(o_.AnswerTimeout);
      // Leaves the wait by an answer, the deadline, a failed line, or an XON later than
      // ResendAfter, which sends the block again with a new deadline. With ResendAfter at 1 s, an
      // XON after 0.4 s is ignored and one after 1.2 s resends.
      for (;;) {
        if (!answers_.empty()) {
          auto [b, at] = answers_.front();
          answers_.pop_front();
          r_.LatencyNanoseconds.push_back(at - sent);
          return b == Ack ? Sent::Ack : Sent::Nak;
        }
        // The program waits for STX again: the block never reached it.
        if (lastXon_ > sent + Nanoseconds(o_.ResendAfter)) break;
        int64_t now = MonotonicNanoseconds();
        if (now >= deadline) return Sent::NoAnswer;
        if (!Take(std::min(deadline, now + Second / 10))) return Sent::Failed;
      }
      ++r_.Resent;
    }
  }

  bool AwaitXon() {
    int64_t deadline = MonotonicNanoseconds() + Nanoseconds(o_.AnswerTimeout);
    while (lastXon_ == 0 && MonotonicNanoseconds() < deadline)
      if (!Take(deadline)) return false;
    if (lastXon_ == 0) Stop(1, "no answer", "no XON from the program");
    return lastXon_ != 0;
  }

  // A second ACK straight after a data block's: the program's store is
  // full. At the line's pace the next block takes many byte times on the
  // line, and a second ACK, sent right after the first, comes while it is
  // going out (Sent::Ended); unpaced, a block is out at once, so the peer
  // waits EndGrace for it first.
  bool ProgramEnded() {
    // SendBlock has taken the first ACK out of the queue, so an ACK found here is the second.
    // False can also mean that the line failed, so the caller must look at the status afterwards.
    if (!o_.Pace && !TakeUntil(MonotonicNanoseconds() + Nanoseconds(o_.EndGrace))) return false;
    return std::any_of(answers_.begin(), answers_.end(), [](auto& a) { return a.first == Ack; });
  }

  void SendFile(const LoggerFile& file, bool first) {
    auto blocks = LoggerBlocks(file);
    // The index of the first data block: the type with units has four header blocks, the other
    // three. Only a data block can be followed by a second ACK that means a full store.
    size_t firstData = file.Type == TypeWithUnits ? 4 : 3;
    int badLeft = first ? o_.BadChecksums : 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
      // Checked before each block, so 4 lets four blocks through and holds back the fifth. The
      // default of -1 is never reached.
      if (first && acknowledged_ == o_.SilenceAfter) {
        // The peer goes on reading during the silence, so the program's XONs are still noted. If
        // the line fails meanwhile, that outcome stands.
        if (TakeUntil(MonotonicNanoseconds() + Nanoseconds(o_.SilenceSeconds))) Stop(0, "silent");
        return;
      }
      if (first && acknowledged_ == o_.HangUpAfter) {
        std::vector<uint8_t> frame = FrameBlock(blocks[i]);
        frame.resize(frame.size() / 2);
        Write(frame);
        line_.HangUp();
        Stop(0, "hung up");
        return;
      }
      bool endOfFile = i + 1 == blocks.size();
      bool data = i >= firstData && !endOfFile;
      Sent sent;
      do {
        bool spoil = badLeft > 0 && static_cast<int>(i) + 1 == o_.BadBlock;
        if (spoil) --badLeft;
        sent = SendBlock(blocks[i], spoil);
        // The NAK of the end-of-file block is its expected answer and must not resend it, or the
        // loop would go on.
        if (sent == Sent::Nak && !endOfFile) ++r_.Resent;
      } while (sent == Sent::Nak && !endOfFile);
      if (sent == Sent::Failed) return;
      if (sent == Sent::Ended) return EndedEarly();
      if (sent == Sent::NoAnswer) {
        char text[64];
        std::snprintf(text, sizeof text, "no answer to block %zu", i + 1);
        return Stop(1, "no answer", text);
      }
      ++acknowledged_;
      if (endOfFile) break;
      if (data && ProgramEnded()) return EndedEarly();
      if (r_.Status) return;
    }
    // The end-of-file block's NAK is followed by the transfer's last ACK.
    int64_t deadline = MonotonicNanoseconds() + Nanoseconds(std::min(o_.AnswerTimeout, 1.0));
    // NAK and ACK may have come in one read; the ACK is then in the queue already and no wait is
    // needed.
    while (answers_.empty() && MonotonicNanoseconds() < deadline)
      if (!Take(deadline)) return;
    if (answers_.empty() || answers_.front().first != Ack)
      return Stop(1, "no answer", "no ACK after the end of the file");
    answers_.pop_front();
    ++r_.Files;
  }

  void EndedEarly() {
    // The second ACK must not stay behind, or it could be taken for an answer in the next file.
    // The file counts as sent and the outcome stays done, so Run goes on to the next.
    answers_.clear();
    earlyAcks_ = 0;
    ++r_.StoreFull;
    ++r_.Files;
  }

  PeerLine& line_;
  const SimulateOptions& o_;
  SimulateResult& r_;
  int64_t byteTime_;
  std::deque<std::pair<uint8_t, int64_t>> answers_;
  bool sending_ = false;
  int earlyAcks_ = 0;
  // Zero means that no XON has come yet; AwaitXon relies on it.
  int64_t lastXon_ = 0;
  int acknowledged_ = 0;
  // A fixed seed, so the same options give the same noise in each run.
  std::mt19937 random_{20};
};

}  // namespace

SimulateResult Simulate(PeerLine& line, const SimulateOptions& options) {
  SimulateResult result;
  Peer(line, options, result).Run();
  return result;
}

// Works on a sorted copy, as the latencies are kept in the order they came. Of six values the
// median is the one at index 3 and p99 the one at index 5; with none, 0.0 is printed.
std::string SummaryText(const SimulateResult& r, uint32_t baud) {
  std::vector<int64_t> latency = r.LatencyNanoseconds;
  std::sort(latency.begin(), latency.end());
  auto micro = [&](size_t i) { return latency.empty() ? 0.0 : latency[i] / 1000.0; };
  // The time the bytes alone would need at 10 bits each: 960 bytes at 9600 baud take 1 s. A baud
  // rate of 0 gives 0.
  double line = baud ? r.LineBytes * 10.0 / baud : 0;
  char counts[160], timing[160];
  std::snprintf(counts, sizeof counts,
                "files: %d blocks: %d resent: %d store-full: %d\n"
                "received: ACK %d NAK %d XON %d other %d\n",
                r.Files, r.Blocks, r.Resent, r.StoreFull, r.Acks, r.Naks, r.Xons, r.Others);
  std::snprintf(timing, sizeof timing,
                "latency-us: min %.1f median %.1f p99 %.1f max %.1f count %zu\n"
                "time-s: elapsed %.3f line %.3f\n",
                micro(0), micro(latency.size() / 2), micro(latency.size() * 99 / 100),
                micro(latency.empty() ? 0 : latency.size() - 1), latency.size(),
                r.ElapsedNanoseconds / 1e9, line);
  std::string s = "result: " + r.Outcome + "\n" + counts + "answers: " + r.Answers + "\n" + timing;
  if (!r.Error.empty()) s += "error: " + r.Error + "\n";
  return s;
}

}  // namespace vx
