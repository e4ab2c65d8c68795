/*
 * Implements the main-window link with plain test state in place of a real main window. Calls that
 * open or show something append their name to entries in call order, setters keep the last value
 * given, RefreshVisiblePanel only counts, and the four form-created flags are members returned by
 * reference, so a window's writes to them are what the test reads. setNickname, setMotto, the
 * background and profile picture setters and reportAnniversaryError keep nothing.
 */
#pragma once

// Stands in for the main window behind the main-window link, for the windows that reach it: keeps
// what they set and counts what they ask for. Tests register it themselves
// (dw::ui::registerMainWindow) for as long as the main window should exist.

#include "core/store/Schedules.h"
#include "core/views/schedulelist.h"
#include "ui/mainwindowlink.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace dw::test {

class MainWindowStandIn final : public dw::ui::MainWindowLink
{
public:
    // Starts true, so windows see a shown main window unless a test clears it.
    bool visible = true;
    int refreshes = 0;
    QDate lastSaved;
    // The main window's entries called, by name, in order.
    QStringList entries;
    // One pair per BitBtn1Click, in the same order as its name in entries.
    QList<std::pair<dw::views::EditSource, dw::ScheduleListRow>> edits;
    bool groupsOpen = false;
    bool dataSettingsOpen = false;
    bool dataImportOpen = false;
    // Returned by nextScheduleId and overwritten by setNextScheduleId, so a test sees the last id
    // a window stored.
    int nextId = 0;
    // Stays -1 until setPhonePicture is called.
    int phonePicture = -1;
    bool phoneBusy = false;
    QString blogStatus;

    bool isMainWindowVisible() const override { return visible; }
    void RefreshVisiblePanel() override { ++refreshes; }
    void setLastSavedDate(const QDate &date) override { lastSaved = date; }

    void M1Click() override { entries.append(QStringLiteral("M1Click")); }
    void FlatButton8Click() override { entries.append(QStringLiteral("FlatButton8Click")); }
    void FlatButton6Click() override { entries.append(QStringLiteral("FlatButton6Click")); }
    // With the default row, a call giving only the source records an empty ScheduleListRow.
    void BitBtn1Click(dw::views::EditSource source, const dw::ScheduleListRow &row = {}) override
    {
        entries.append(QStringLiteral("BitBtn1Click"));
        edits.append({source, row});
    }
    // Both overloads record the same name and keep neither the date nor the presets, so entries
    // does not tell them apart.
    void openAddDialog(const QDate &) override { entries.append(QStringLiteral("openAddDialog")); }
    void openAddDialog(const QDate &, const dw::ui::AddPresets &) override
    {
        entries.append(QStringLiteral("openAddDialog"));
    }
    void openSettingsDialog(int) override { entries.append(QStringLiteral("openSettingsDialog")); }
    void reportAnniversaryError(int) override {}
    void showDayPage() override { entries.append(QStringLiteral("showDayPage")); }
    void showDayInList(const QDate &) override { entries.append(QStringLiteral("showDayInList")); }
    void FlatButton2Click() override { entries.append(QStringLiteral("FlatButton2Click")); }
    void FlatButton3Click() override { entries.append(QStringLiteral("FlatButton3Click")); }
    void FlatButton27Click() override { entries.append(QStringLiteral("FlatButton27Click")); }
    // A reference to the member: a window setting the flag when it opens its form changes
    // groupsOpen for the test.
    bool &groupsFormCreated() override { return groupsOpen; }
    bool &dataSettingsFormCreated() override { return dataSettingsOpen; }
    bool &dataImportFormCreated() override { return dataImportOpen; }
    int nextScheduleId() const override { return nextId; }
    void setNextScheduleId(int id) override { nextId = id; }
    void setPhonePicture(int index) override { phonePicture = index; }
    void setPhoneBusy(bool busy) override { phoneBusy = busy; }
    void setBlogStatus(const QString &text) override { blogStatus = text; }
    // Placed with its accessor; like the other flags it starts false.
    bool settingsOpen = false;
    bool &settingsFormCreated() override { return settingsOpen; }
    void setNickname(const QString &) override {}
    void setMotto(const QString &) override {}
    void setBackgroundColor(int) override {}
    void setBackgroundPicture(const QString &) override {}
    void setProfilePicture(const QString &) override {}
    void setProfilePictureBoxVisible(bool) override {}
    void reloadViewAnniversaries() override { entries.append(QStringLiteral("reloadViewAnniversaries")); }
};

} // namespace dw::test
