#pragma once
// Ends the window as Quit does when the desktop asks the process to go:
// SIGTERM at logout or shutdown, SIGHUP when its terminal closes. The signal
// only wakes the event loop (through a pipe); the window then closes on its
// own thread, so the settings are saved as on every other way out.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace listavo::app {

class ExitSignals : public QObject {
public:
    // `onSignal` runs on the event loop, once per signal received.
    explicit ExitSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~ExitSignals() override;

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace listavo::app
