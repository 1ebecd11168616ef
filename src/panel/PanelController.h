// The editor panel: selector, property, value and unit boxes, the Color button, the hidden OK button and the
// description labels. Choices and typing in the boxes write declarations into the text; changes of the text, the
// selector or the property show the value the text holds.
#pragma once

#include "CommitMerge.h"
#include "DeferredCall.h"

#include "catalog/Catalog.h"
#include "platform/CommonDialog.h"
#include "ui/controls/Controls.h"

#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace mdlCSS {
struct ValueSource;
} // namespace mdlCSS

namespace quorvel::panel {

struct PanelControls {
    ui::ComboBox& selector;  // cmbStyle(0)
    ui::ComboBox& property;  // cmbStyle(1)
    ui::ComboBox& value;     // cmbStyle(2)
    ui::ComboBox& unit;      // cmbStyle(3)
    ui::Label& selectorInfo; // lblInfo(0)
    ui::Label& propertyInfo; // lblInfo(1)
    ui::Label& valueInfo;    // lblInfo(2)
    ui::Button& color;       // cmdColor
    ui::Button& ok;          // cmdValue, never shown
    ui::TextBox& text;       // txtCSS
};

class PanelController {
public:
    // Fills the selector, property and unit lists and connects every handler. `collapseOn` says whether the
    // blank-line collapse follows each commit (Setting_ErazeDoubleNL as it stands at that moment).
    PanelController(PanelControls controls, CommonDialog& dialog, std::function<bool()> collapseOn);

    // Start-up: selects "BODY", then "color", then clears SuppressValueClick.
    void start();

    // Shows the value the text holds for the selector and the property box's texts: reads it with GetStyleValue,
    // moves a known unit at its end into the unit box when that box is shown, and puts the rest into the value box
    // unless the box already holds it apart from leading and trailing blanks, or the text's last change was the
    // commit of a value typed or chosen, which the boxes keep as it is; the value box's tooltip says where
    // the value comes from when edits would go elsewhere. The Change events this raises only
    // keep the value's description in step: nothing is written into the text while it runs. Runs after each
    // selector, property and value event and after a new document at once; after an edit of the text (typed, or
    // a commit), once the events already waiting have been handled, so that the text box is repainted first and
    // several quick edits are shown once.
    void ShowCurrentValue();
    // An edit's display has yet to run.
    bool isDisplayPending() const { return display_.isPending(); }

    bool suppressValueClick() const { return suppressValueClick_; }

    // Where the value shown comes from, when that is a group or a block other than the one edits go to, as
    // 「h1, .h1」（218 行目）の指定です。; empty otherwise. The value box's tooltip says the same.
    QString valueSource() const { return valueSource_; }
    // Called after each selector and property event with valueSource(), for the status bar; an empty text means
    // that nothing is to be said.
    std::function<void(const QString& text)> onValueSource;
    // Joins the commits of one value into one undo step.
    CommitMerge& commitMerge() { return commitMerge_; }

private:
    void dispatch(int index);
    void textChanged();
    void showPendingValue();
    void selectorEvent();
    void propertyEvent();
    void setUpProperty();
    void addValueItems(std::span<const std::u16string_view> items);
    void valueEvent();
    void describeValue();
    void commit();
    void splitUnit(QString& value);
    bool valueTakesUnit(QStringView value) const;
    void showValue(const QString& value);
    void showValueSource(const mdlCSS::ValueSource& source);
    void rawCommit();
    void writeDeclaration(const QString& value, bool collapse, bool mayJoin);
    ui::TextBox::UndoStep undoStep(bool mayJoin);
    void colorClicked();
    void LoadNumberList(catalog::Units units);
    void setUnitList(catalog::Units units);
    void addUnitItems(std::span<const std::u16string_view> items);
    void showValueInfo(const QString& caption, bool isMeaning);
    void LoadColorList();

    PanelControls controls_;
    CommonDialog& dialog_;
    std::function<bool()> collapseOn_;
    bool suppressValueClick_ = false;
    unsigned textChanges_ = 0; // counts the Change events of the text box
    DeferredCall display_{[this] { ShowCurrentValue(); }};
    int displayDepth_ = 0; // > 0 while ShowCurrentValue runs: box changes then only describe, never commit
    int setUpDepth_ = 0;   // > 0 while the panel sets up the unit box: box changes then do nothing
    std::optional<catalog::Units> unitList_; // the units the unit box lists
    bool valueInfoIsMeaning_ = false;        // the value label shows a keyword's meaning
    CommitMerge commitMerge_;
    QString valueSource_;
    bool writingValue_ = false;   // a commit of a value that is not empty is writing into the text
    bool keepTypedValue_ = false; // the text's last change was that commit: its display leaves the value as typed
};

} // namespace quorvel::panel
