// SIGTERM, SIGHUP and SIGINT as a Qt signal, raised in the event loop rather than in the signal handler, where almost
// nothing may be done.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace quorvel::ui {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object per program.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace quorvel::ui
