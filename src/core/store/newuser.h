#pragma once

// Building a new user's folder: the files a new user starts with, made in a temporary folder inside
// users/ (".new-XXXXXX"). The user list is the commit point: only a whole user is entered in it, and
// the folder takes the user's name right after. A run killed before the list names the user leaves a
// temporary folder that the next start removes; one killed after it is finished at the next start
// (settleInterruptedNewUsers).

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

namespace dw {

// The user's picture in the login list (myimage_thumb.bmp): the picture drawn stretched over the
// whole of an 80 x 60 bitmap, as BMP bytes; empty for a picture that cannot be drawn or saved.
QByteArray profileThumbnailBmp(const QImage &source);

enum class NewUserName { Ok, Invalid, Taken };

// The installation's templates that a new user's files are copied from, relative to the program
// folder (data/userscommon/...).
QStringList userTemplateFiles();
// Those of them that cannot be read: the program's own data/ is missing or incomplete.
QStringList missingUserTemplates();

// A name is taken when the user list or a folder under users/ holds it, compared without case:
// two users whose names differ only in case would share one folder on a case-insensitive disk.
NewUserName checkNewUserName(const QString &name);

struct NewUserRequest
{
    QString name;
    QString nickname;
    QString motto;
    QString password;       // the password that is stored as the profile's verifier
    QString backgroundFile; // picture copied to background.jpg; empty: none
    QString profileFile;    // picture copied to myimage.jpg and drawn as the thumbnail; empty: none
};

class NewUserBuilder final
{
public:
    static constexpr int kStepCount = 7;
    static constexpr int kThumbWidth = 80;
    static constexpr int kThumbHeight = 60;

    explicit NewUserBuilder(NewUserRequest request);
    // Removes the temporary folder unless the user was moved into place.
    ~NewUserBuilder();
    NewUserBuilder(const NewUserBuilder &) = delete;
    NewUserBuilder &operator=(const NewUserBuilder &) = delete;

    // Sub-steps of a step, for a progress bar.
    static int stepMaximum(int step);

    // Runs step 0 to kStepCount - 1 in order. On failure returns false with the message to show;
    // whatever the run made so far is removed at once.
    bool runStep(int step, QString *error);

    bool finished() const { return m_finished; }

    // Called after each sub-step with the count done within the current step.
    std::function<void(int done)> onProgress;

    // Tests make a step fail as a failing disk would, or (kRenameFails) the last step's rename of the
    // folder once the list names the user.
    static constexpr int kRenameFails = kStepCount;
    static void setFailingStepForTest(int step);
    // Tests stop the run as a kill would, leaving the disk as it stands: at the start of step 0 to
    // kStepCount - 1, or at one of these points of the last step.
    static constexpr int kKilledAfterListed = kStepCount;
    static constexpr int kKilledAfterRename = kStepCount + 1;
    static void setKilledAtForTest(int point);

private:
    bool makeFolders(QString *error);
    bool writeProfile(QString *error);
    bool writeSettings(QString *error);
    bool writeGroups(QString *error);
    bool copyPictures(QString *error);
    bool copyAnniversaries(QString *error);
    bool registerUser(QString *error);
    void discard();
    void releaseStaging();
    bool killedForTest(int point);
    QString staged(const QString &relative) const;
    void progress(int done);

    NewUserRequest m_request;
    QString m_staging;      // users/.new-XXXXXX/ while building; empty once moved or removed
    int m_stagingLock = -1; // the temporary folder held open and locked: a run in progress
    bool m_finished = false;
};

// Sets right what new-user runs killed part way left in users/: a temporary folder whose user the
// user list names is given the user's name (the run had committed; the welcome marker is written),
// any other is removed. A folder that a run in progress holds is left alone; nothing but folders of
// the run's own name form is touched, and no link is followed.
struct SettledNewUsers
{
    QStringList finished; // user names
    QStringList removed;  // temporary folders' names
};
SettledNewUsers settleInterruptedNewUsers();

} // namespace dw
