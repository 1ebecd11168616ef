// A main window for the settings tests: plain members for the settings and the window's size, and a record of
// every View command and centring.
#pragma once

#include "platform/Platform.h"
#include "settings/SettingsHost.h"

#include <QList>
#include <QStringList>

#include <array>

namespace quorvel::test {

// Setters act at once and without checks, so a test can compare exactly what the store asked for.
// The public members are also the test's way to change the window behind the store's back, as a
// user would.
class FakeSettingsHost : public settings::SettingsHost {
public:
    explicit FakeSettingsHost(Platform* platform = nullptr) : platform_(platform) {}

    // Indexed by the numeric value of Setting; setAll() and all() use the same order.
    std::array<QString, settings::settingCount> settings;
    QString view = QStringLiteral("E/T");
    QList<int> viewCommands;
    // In twips, at 15 to a pixel, 9510 × 4500.
    QSize size{634, 300};
    QList<QSize> sizesSet;
    QSize minimum{200, 120};
    QSize available{1200, 900};
    int centred = 0;

    void setAll(const QString& viewLoad, const QString& windowLoad, const QString& erazeDoubleNL) {
        settings = {viewLoad, windowLoad, erazeDoubleNL};
    }
    QStringList all() const { return {settings[0], settings[1], settings[2]}; }

    QString setting(settings::Setting which) const override { return settings.at(static_cast<std::size_t>(which)); }
    void setSetting(settings::Setting which, const QString& value) override {
        settings.at(static_cast<std::size_t>(which)) = value;
    }

    QString viewMode() const override { return view; }
    // The item is an index into both lists: 3 selects "T/P" and its status text. It must lie
    // within 0 to 3.
    void runViewCommand(int item) override {
        static const QStringList codes = {"E/T", "T", "P", "T/P"};
        static const QStringList statusTexts = {"編集 / コード", "コード", "プレビュー", "コード / プレビュー"};
        viewCommands.append(item);
        view = codes.at(item);
        if (platform_)
            platform_->setStatusText(statusTexts.at(item));
    }

    QSize outerSize() const override { return size; }
    // Takes the size as given; keeping it between minimum and available is left to the caller.
    void setOuterSize(const QSize& newSize) override {
        size = newSize;
        sizesSet.append(newSize);
    }
    QSize minimumOuterSize() const override { return minimum; }
    QSize availableScreenSize() const override { return available; }
    void centreOnScreen() override { ++centred; }

private:
    // Not owned; may be null, and then view commands set no status text.
    Platform* platform_;
};

} // namespace quorvel::test
