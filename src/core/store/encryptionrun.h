#pragma once

// Switching the encryption of a user's schedule files on or off, and re-enciphering them under a new
// password. The run converts users/<user>/schedules/schedules.dwsd, repeat.dwsd and every
// schedules/details/*.dwsd, one file per step, so that a window can show progress and keep its
// event loop running between steps.
//
// Nothing can be lost or locked out on the way:
// - each converted file is written beside the old one ("<name>.converted"); the old files are
//   replaced only after every converted file is on disk;
// - profile lines 8 (the password verifier) and 9 (the encryption flag) change last;
// - a journal (users/<user>/encryptionrun.dwd) names the files and the profile lines the run is
//   going to; finishInterruptedEncryptionRun() undoes a run cut short before its files were all
//   written and completes one cut short after, so the user's files always match the profile;
// - a password change re-enciphers each file in memory from the old key to the new one: no plain
//   copy of an enciphered user's files reaches the disk.

#include "core/store/loginstate.h"
#include "core/text/runfolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace dw {

class EncryptionRun final
{
public:
    enum class Kind {
        SwitchOn,       // encipher every file under the key of the password
        SwitchOff,      // decipher every file
        ChangePassword, // new verifier; with encryption on, every file re-enciphered under the new key
    };

    // Why start() changed nothing.
    enum class Refusal {
        None,
        NotLoggedIn,
        Busy,          // a run is under way already
        WrongKind,     // switching on what is on, or off what is off
        WrongPassword, // the password does not match profile line 8
        EmptyNewPassword,
        NewPasswordNotCp949, // the digest is taken over CP949 bytes
        NewPasswordTooLong,  // more than the password boxes hold (30 bytes)
        Unfinished,          // an earlier run's journal is still there: the next login settles it
    };

    // What the step just done (or under way) works on.
    enum class Stage { Idle, Journal, Schedules, Repeat, Details, Commit, Rename, Finish, Done, Failed };

    static constexpr int kMaxPasswordBytes = 30;

    explicit EncryptionRun(LoginState &state);
    ~EncryptionRun();
    EncryptionRun(const EncryptionRun &) = delete;
    EncryptionRun &operator=(const EncryptionRun &) = delete;

    // Whether start() would begin: the passwords, the state and an earlier run's journal. Changes nothing.
    Refusal check(Kind kind, const QString &password, const QString &newPassword = QString()) const;
    // Checks as above and lists the files; no file is touched. On success EncryptionRunning is set
    // until the run ends.
    Refusal start(Kind kind, const QString &password, const QString &newPassword = QString());

    // Performs the next step. True while steps remain; false once the run has ended, successfully
    // or not (see succeeded()). A failure before the old files were replaced removes what the run
    // wrote and leaves everything as it was; EncryptionRunning is clear whenever the run has ended.
    bool step();

    // Runs every remaining step, calling progress after each; progress may stop the loop by
    // answering false (the run then stays where it is, as if the program had been killed there).
    using Progress = std::function<bool(const EncryptionRun &run)>;
    bool run(const Progress &progress = {});

    Kind kind() const { return m_kind; }
    // The run leaves the files enciphered (on, or a password change with encryption on).
    bool enciphering() const { return m_to.on; }
    Stage stage() const { return m_stage; }
    // For Stage::Details: the index of the details file in the list, from 0.
    int detailsIndex() const { return m_detailsIndex; }
    int detailsCount() const { return int(m_details.size()); }
    int stepsDone() const { return m_stepsDone; }
    int stepCount() const { return m_stepCount; }

    bool finished() const { return m_stage == Stage::Done || m_stage == Stage::Failed; }
    bool succeeded() const { return m_stage == Stage::Done; }
    // A failure after the old files were replaced: the next login completes the change.
    bool completesAtNextLogin() const { return m_completesLater; }
    // Why the run failed (Korean, for a message box); empty while it has not.
    QString errorText() const { return m_error; }

private:
    bool fail(const QString &text);
    bool writeJournal(bool committed);
    bool convertSchedules();
    bool convertRepeat();
    bool convertDetails(int index);
    bool commit();
    bool renameOne(int index);
    bool finish();
    void rollBack();
    Stage stageAt(int index) const;
    // The folder a run file lies in, and the file of m_files at `index` read through it.
    const RunFolder &folderOf(const QString &relative) const;
    std::optional<RunFolder::File> readRunFile(int index, QString *why);
    // Writes the converted file beside its original, with the original's permission bits.
    bool writeBeside(const QString &relative, const QByteArray &bytes, mode_t mode);

    LoginState &m_state;
    QString m_home; // the user's folder, with a trailing '/'
    Kind m_kind = Kind::SwitchOn;
    Stage m_stage = Stage::Idle;
    ScheduleCipher m_from; // the files as they are
    ScheduleCipher m_to;   // the files as the run leaves them
    QString m_toVerifier;
    // Relative to the user's folder: schedules file, repeat file, then the details files.
    QStringList m_files;
    QStringList m_details;
    QStringList m_written;           // converted files on disk beside their originals
    QList<RunFolder::FileId> m_read; // by index in m_files: the file each name led to when converted
    QString m_listingRefusal;        // why the folders were not listed
    // schedules/ and schedules/details/, checked at the start and held open for the run.
    std::unique_ptr<RunFolder> m_schedulesFolder;
    std::unique_ptr<RunFolder> m_detailsFolder;
    // The schedules file as parsed for the check; it becomes the session's table at the end.
    std::unique_ptr<ScheduleTable> m_table;
    int m_detailsIndex = 0;
    int m_renameIndex = 0;
    int m_stepsDone = 0;
    int m_stepCount = 0;
    bool m_completesLater = false;
    QString m_error;
};

// What the login found of an earlier run.
struct InterruptedRunResult
{
    enum class Outcome {
        None,       // no journal: nothing to do
        RolledBack, // cut short before all files were converted: the old state stands
        Completed,  // cut short after: the change was finished, profile included
        Failed,     // could not be settled: the user's files must not be used yet
    };
    Outcome outcome = Outcome::None;
    QString error;
};

// Settles the journal an interrupted run left in the user's folder. The login calls it before it
// reads the profile, so that the password asked for matches the files.
InterruptedRunResult finishInterruptedEncryptionRun(const QString &user);

// users/<user>/encryptionrun.dwd; empty for a name that is no user's folder name.
QString encryptionJournalPath(const QString &user);

} // namespace dw
