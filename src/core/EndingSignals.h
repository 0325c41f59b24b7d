#pragma once

// Work that must be done when an interrupt, a termination or a hang-up ends the process (removing
// temporary files beside the documents, ending the office a run started). After it, the signal
// does whatever it did before: another such piece of work, the program's own handler, or ending
// the process.

#include <atomic>
#include <csignal>
#include <mutex>

namespace folioset::core {

inline constexpr int kEndingSignals[3] = {SIGINT, SIGTERM, SIGHUP};

// While one lives, the work and the ending wait: an ending signal is noted and raised again when
// the last one goes. For steps that must not be cut in two, such as documents put in place and
// the lines that say so: an interrupt between them would leave a document changed with nobody
// told.
inline std::atomic<int> endingSignalsDeferred{0};
inline std::atomic<int> deferredEndingSignal{0};

class DeferredEndingSignals {
  public:
    DeferredEndingSignals() { ++endingSignalsDeferred; }
    ~DeferredEndingSignals() {
        if (--endingSignalsDeferred == 0) {
            if (const int signal = deferredEndingSignal.exchange(0); signal != 0) {
                raise(signal);
            }
        }
    }
    DeferredEndingSignals(const DeferredEndingSignals&) = delete;
    DeferredEndingSignals& operator=(const DeferredEndingSignals&) = delete;
};

// Puts `work`, which may only make async-signal-safe calls, in front of whatever these signals
// do now, except those that are ignored; once per process, however often it is called.
template <void (*work)()> void doOnEndingSignals() {
    static struct sigaction previous[3];
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = [](int signal) {
            if (endingSignalsDeferred.load() > 0) {
                deferredEndingSignal.store(signal);
                return;
            }
            work();
            for (int i = 0; i < 3; ++i) {
                if (kEndingSignals[i] == signal) {
                    sigaction(signal, &previous[i], nullptr);
                }
            }
            // Delivered once this handler returns, to the action restored above.
            raise(signal);
        };
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < 3; ++i) {
            sigaction(kEndingSignals[i], nullptr, &previous[i]);
            // A signal the program was started to ignore (a background job of a shell without
            // job control, nohup) stays ignored: it must neither end the run nor undo its work.
            const bool ignored =
                (previous[i].sa_flags & SA_SIGINFO) == 0 && previous[i].sa_handler == SIG_IGN;
            if (!ignored) {
                sigaction(kEndingSignals[i], &action, nullptr);
            }
        }
    });
}

} // namespace folioset::core
