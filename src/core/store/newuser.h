#pragma once

// Building a new user's folder: the files a new user starts with, made in a temporary folder inside
// users/ and moved into place only when every step succeeded. The user list is written last.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

namespace dw {

// The user's picture in the login list (myimage_thumb.bmp): the picture drawn stretched over the
// whole of an 80 x 60 bitmap, as BMP bytes; empty for a picture that cannot be drawn or saved.
QByteArray profileThumbnailBmp(const QImage &source);

enum class NewUserName { Ok, Invalid, Taken };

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

    // Tests make a step fail as a failing disk would.
    static void setFailingStepForTest(int step);

private:
    bool makeFolders(QString *error);
    bool writeProfile(QString *error);
    bool writeSettings(QString *error);
    bool writeGroups(QString *error);
    bool copyPictures(QString *error);
    bool copyAnniversaries(QString *error);
    bool registerUser(QString *error);
    void discard();
    QString staged(const QString &relative) const;
    void progress(int done);

    NewUserRequest m_request;
    QString m_staging; // users/.new-XXXXXX/ while building; empty once moved or removed
    bool m_finished = false;
};

} // namespace dw
