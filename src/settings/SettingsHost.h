// What the settings store and the options dialog need from the main window. The main window implements it;
// tests implement it with a fake, so neither the store nor the dialog depends on the window's class.
#pragma once

#include <QSize>
#include <QString>

namespace quorvel::settings {

// The window's three public settings. Only the exact value "load" turns one on; anything else, "noload" and
// "ok" included, counts as off.
enum class Setting { ViewLoad = 0, WindowLoad = 1, ErazeDoubleNL = 2 };

inline constexpr int settingCount = 3;

// The value that turns a setting on, and the one the options dialog gives a setting whose box is clear.
inline QString onValue() {
    return QStringLiteral("load");
}
inline QString offValue() {
    return QStringLiteral("noload");
}
inline bool isOn(const QString& value) {
    return value == onValue();
}

class SettingsHost {
public:
    virtual ~SettingsHost() = default;

    // Setting_ViewLoad, Setting_WindowLoad and Setting_ErazeDoubleNL, as strings.
    virtual QString setting(Setting which) const = 0;
    virtual void setSetting(Setting which, const QString& value) = 0;

    // ViewMode, the current view code: "E/T", "T", "P" or "T/P".
    virtual QString viewMode() const = 0;
    // The View menu's Click handling for item 0 to 3 (it switches the view and sets the status text).
    virtual void runViewCommand(int item) = 0;

    // The window's outer size in logical pixels: its geometry() size, menu bar included, the window manager's
    // frame excluded, so that a size set and read back is the same.
    virtual QSize outerSize() const = 0;
    virtual void setOuterSize(const QSize& size) = 0;
    // The smallest outer size the window accepts.
    virtual QSize minimumOuterSize() const = 0;
    // The size of the screen's available area (without task bars and docks) the window is shown on.
    virtual QSize availableScreenSize() const = 0;
    virtual void centreOnScreen() = 0;
};

} // namespace quorvel::settings
