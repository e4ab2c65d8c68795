#include "core/store/encryptionrun.h"

#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/cipher.h"
#include "core/store/passwordkey.h"
#include "core/store/profile.h"
#include "core/text/codec.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"
#include "core/text/runfolder.h"
#include "core/text/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace dw {

namespace {

const QString kJournalMarker = QStringLiteral("#encryption run#");
const QString kPrepared = QStringLiteral("prepared");
const QString kCommitted = QStringLiteral("commit");
const QString kSideSuffix = QStringLiteral(".converted");
const QString kJournalFile = QStringLiteral("encryptionrun.dwd");
const QString kSchedulesFile = QStringLiteral("schedules/schedules.dwsd");
const QString kRepeatFile = QStringLiteral("schedules/repeat.dwsd");
const QString kSchedulesFolder = QStringLiteral("schedules/");
const QString kDetailsFolder = QStringLiteral("schedules/details/");

// The user's folder with a trailing '/'; empty for a name that is no user's folder name.
QString homeOf(const QString &user)
{
    return userPath(user).value_or(QString());
}

QString systemReason()
{
    return systemErrorText(errno);
}

// Opens the folder and runs `sync` on it: fsync makes renames and new names in it durable; syncfs
// writes out the whole file system at once, instead of one wait for the disk per converted file.
bool syncFolder(const QString &folder, int (*sync)(int) = &::fsync)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = sync(fd) == 0;
    ::close(fd);
    return ok;
}

bool replaceFile(const QString &from, const QString &to, QString *why)
{
    if (QString refusal = realLocationRefusal(to); !refusal.isEmpty()) {
        *why = std::move(refusal);
        return false;
    }
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *why = systemReason();
    return false;
}

// A name the journal may hold: the two schedule files, or a details file directly inside the details
// folder. Anything else (a damaged or foreign journal) is never renamed or removed.
// Details files are named by a schedule's decimal id; nothing else in that folder is the program's,
// so the run neither converts nor journals it.
bool isDetailsName(QStringView name)
{
    constexpr QStringView suffix = u".dwsd";
    if (!name.endsWith(suffix) || name.size() == suffix.size())
        return false;
    for (const QChar c : name.first(name.size() - suffix.size())) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool isRunFile(const QString &relative)
{
    if (relative == kSchedulesFile || relative == kRepeatFile)
        return true;
    return relative.startsWith(kDetailsFolder) && isDetailsName(QStringView(relative).mid(kDetailsFolder.size()));
}

struct Journal
{
    bool committed = false;
    bool toEncrypted = false;
    QString toVerifier;
    QStringList files;
};

QStringList journalLines(const Journal &j)
{
    QStringList lines{kJournalMarker, j.committed ? kCommitted : kPrepared,
                      j.toEncrypted ? QStringLiteral("1") : QStringLiteral("0"), j.toVerifier,
                      QString::number(j.files.size())};
    lines += j.files;
    return lines;
}

bool isVerifierText(const QString &text)
{
    if (text.size() != 40)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

std::optional<Journal> parseJournal(const QStringList &lines)
{
    if (lines.size() < 5 || lines[0] != kJournalMarker)
        return std::nullopt;
    Journal j;
    if (lines[1] == kCommitted)
        j.committed = true;
    else if (lines[1] != kPrepared)
        return std::nullopt;
    if (lines[2] != u"1" && lines[2] != u"0")
        return std::nullopt;
    j.toEncrypted = lines[2] == u"1";
    j.toVerifier = lines[3];
    if (!isVerifierText(j.toVerifier))
        return std::nullopt;
    const std::optional<int> count = parseStrictInt(lines[4]);
    if (!count || *count < 0 || lines.size() != 5 + *count)
        return std::nullopt;
    j.files = lines.mid(5);
    for (const QString &file : std::as_const(j.files)) {
        if (!isRunFile(file))
            return std::nullopt;
    }
    return j;
}

// Sets profile lines 8 and 9 in the profile file itself (the login has not read it yet).
bool writeProfileLines(const QString &home, const Journal &j, QString *why)
{
    const QString path = home + QStringLiteral("profile.dwd");
    auto lines = readLineFile(path, why);
    if (!lines)
        return false;
    if (lines->size() < kProfileLineCount || lines->at(ProfileMarker) != profileMarker()) {
        *why = QStringLiteral("사용자 프로파일이 손상되었습니다.");
        return false;
    }
    (*lines)[ProfileVerifier] = j.toVerifier;
    (*lines)[ProfileEncrypted] = j.toEncrypted ? QStringLiteral("1") : QStringLiteral("0");
    return rewriteLineFile(path, *lines, why);
}

void syncRunFolders(const QString &home)
{
    syncFolder(home + QStringLiteral("schedules"));
    syncFolder(home + kDetailsFolder);
}

// A file's bytes as they read without the cipher they are stored under, and as a cipher stores them.
QByteArray plainBytes(const QByteArray &stored, const ScheduleCipher &cipher, CipherRule rule)
{
    return cipher.on ? decipherBytes(stored, cipher.key, rule) : stored;
}

QByteArray storedBytes(const QByteArray &plain, const ScheduleCipher &cipher, CipherRule rule)
{
    return cipher.on ? encipherBytes(plain, cipher.key, rule) : plain;
}

} // namespace

QString encryptionJournalPath(const QString &user)
{
    const QString home = homeOf(user);
    return home.isEmpty() ? QString() : home + QStringLiteral("encryptionrun.dwd");
}

EncryptionRun::EncryptionRun(LoginState &state) : m_state(state) {}

EncryptionRun::~EncryptionRun()
{
    if (m_stage == Stage::Idle || finished())
        return;
    // Dropped part way: before the old files were replaced nothing has changed yet; after, the
    // remaining steps only put converted files in place, so they are finished rather than left mixed.
    if (m_stepsDone <= 1 + m_files.size())
        rollBack();
    else
        run();
}

EncryptionRun::Refusal EncryptionRun::check(Kind kind, const QString &password, const QString &newPassword) const
{
    if (m_state.CurrentUser.isEmpty() || !isValidUserName(m_state.CurrentUser)
        || m_state.Profiles.size() < kProfileLineCount)
        return Refusal::NotLoggedIn;
    if (m_state.EncryptionRunning || m_stage != Stage::Idle)
        return Refusal::Busy;
    const bool encrypted = m_state.SchedulesEncrypted;
    if ((kind == Kind::SwitchOn && encrypted) || (kind == Kind::SwitchOff && !encrypted))
        return Refusal::WrongKind;
    if (PasswordVerifierFor(password) != m_state.Profiles.at(ProfileVerifier))
        return Refusal::WrongPassword;
    if (kind == Kind::ChangePassword) {
        if (newPassword.isEmpty())
            return Refusal::EmptyNewPassword;
        bool representable = true;
        const QByteArray bytes = toCp949(newPassword, &representable);
        if (!representable)
            return Refusal::NewPasswordNotCp949;
        if (bytes.size() > kMaxPasswordBytes)
            return Refusal::NewPasswordTooLong;
    }
    if (QFileInfo::exists(encryptionJournalPath(m_state.CurrentUser)))
        return Refusal::Unfinished;
    return Refusal::None;
}

EncryptionRun::Refusal EncryptionRun::start(Kind kind, const QString &password, const QString &newPassword)
{
    if (const Refusal refusal = check(kind, password, newPassword); refusal != Refusal::None)
        return refusal;
    const bool encrypted = m_state.SchedulesEncrypted;
    m_home = homeOf(m_state.CurrentUser);
    m_kind = kind;
    m_from = {encrypted, ScheduleKeyFor(password)};
    m_to = {kind == Kind::SwitchOn || (kind == Kind::ChangePassword && encrypted),
            kind == Kind::ChangePassword ? ScheduleKeyFor(newPassword) : m_from.key};
    m_toVerifier =
        kind == Kind::ChangePassword ? PasswordVerifierFor(newPassword) : m_state.Profiles.at(ProfileVerifier);
    m_files.clear();
    m_details.clear();
    m_listingRefusal.clear();
    m_schedulesFolder.reset();
    m_detailsFolder.reset();
    if (kind != Kind::ChangePassword || encrypted) {
        // The two folders are checked here, once, and their files reached through the folders found.
        // A folder that leads elsewhere is not listed; the run's first step reports it.
        m_schedulesFolder = std::make_unique<RunFolder>(m_home + kSchedulesFolder);
        m_detailsFolder = std::make_unique<RunFolder>(m_home + kDetailsFolder);
        m_listingRefusal =
            m_schedulesFolder->refusal().isEmpty() ? m_detailsFolder->refusal() : m_schedulesFolder->refusal();
        const QDir folder(m_home + kDetailsFolder);
        const QStringList names = m_listingRefusal.isEmpty()
                                      ? folder.entryList({QStringLiteral("*.dwsd")}, QDir::Files, QDir::Name)
                                      : QStringList();
        for (const QString &name : names) {
            if (isDetailsName(name))
                m_details.append(kDetailsFolder + name);
        }
        m_files = QStringList{kSchedulesFile, kRepeatFile} + m_details;
    }
    m_read = QList<RunFolder::FileId>(m_files.size());
    // Journal, each file beside its original, commit, each rename, finish; or only the profile.
    m_stepCount = m_files.isEmpty() ? 1 : 1 + int(m_files.size()) + 1 + int(m_files.size()) + 1;
    m_stepsDone = 0;
    m_renameIndex = 0;
    m_detailsIndex = 0;
    m_written.clear();
    m_completesLater = false;
    m_error.clear();
    m_table.reset();
    m_state.EncryptionRunning = true;
    m_stage = stageAt(0);
    return Refusal::None;
}

EncryptionRun::Stage EncryptionRun::stageAt(int index) const
{
    if (m_files.isEmpty())
        return index == 0 ? Stage::Finish : Stage::Done;
    const int files = int(m_files.size());
    if (index == 0)
        return Stage::Journal;
    if (index == 1)
        return Stage::Schedules;
    if (index == 2)
        return Stage::Repeat;
    if (index <= files)
        return Stage::Details;
    if (index == files + 1)
        return Stage::Commit;
    if (index <= 2 * files + 1)
        return Stage::Rename;
    if (index == 2 * files + 2)
        return Stage::Finish;
    return Stage::Done;
}

bool EncryptionRun::step()
{
    if (m_stage == Stage::Idle || finished())
        return false;
    bool ok = true;
    switch (m_stage) {
    case Stage::Journal:
        ok = writeJournal(false);
        break;
    case Stage::Schedules:
        ok = convertSchedules();
        break;
    case Stage::Repeat:
        ok = convertRepeat();
        break;
    case Stage::Details:
        ok = convertDetails(m_detailsIndex);
        break;
    case Stage::Commit:
        ok = commit();
        break;
    case Stage::Rename:
        ok = renameOne(m_renameIndex++);
        break;
    case Stage::Finish:
        return finish();
    default:
        return false;
    }
    if (!ok)
        return false;
    ++m_stepsDone;
    m_stage = stageAt(m_stepsDone);
    if (m_stage == Stage::Details)
        m_detailsIndex = m_stepsDone - 3;
    return true;
}

bool EncryptionRun::run(const Progress &progress)
{
    while (!finished() && m_stage != Stage::Idle) {
        if (progress && !progress(*this))
            return false;
        step();
    }
    return succeeded();
}

bool EncryptionRun::fail(const QString &text)
{
    m_error = text;
    rollBack();
    return false;
}

void EncryptionRun::rollBack()
{
    // Only what the run put there: a name that a link leads out of the user's folder is left alone.
    const auto removeOwn = [](const QString &path) {
        if (realLocationRefusal(path).isEmpty())
            QFile::remove(path);
    };
    for (const QString &relative : std::as_const(m_written))
        removeOwn(m_home + relative + kSideSuffix);
    m_written.clear();
    removeOwn(m_home + kJournalFile);
    m_table.reset();
    m_state.EncryptionRunning = false;
    m_stage = Stage::Failed;
}

bool EncryptionRun::writeJournal(bool committed)
{
    if (!m_listingRefusal.isEmpty())
        return fail(m_listingRefusal);
    const Journal j{committed, m_to.on, m_toVerifier, m_files};
    QString why;
    if (!writeLineFile(m_home + kJournalFile, journalLines(j), &why))
        return fail(QStringLiteral("작업 기록 파일을 쓰지 못했습니다.\n") + why);
    return true;
}

const RunFolder &EncryptionRun::folderOf(const QString &relative) const
{
    return relative.startsWith(kDetailsFolder) ? *m_detailsFolder : *m_schedulesFolder;
}

std::optional<RunFolder::File> EncryptionRun::readRunFile(int index, QString *why)
{
    const QString &relative = m_files.at(index);
    const RunFolder &folder = folderOf(relative);
    // Whether the folder's path still leads to the folder checked at the start: once a step.
    if (QString refusal = folder.moved(); !refusal.isEmpty()) {
        *why = std::move(refusal);
        return std::nullopt;
    }
    auto file = folder.read(relative.mid(relative.lastIndexOf(u'/') + 1), why);
    if (file)
        m_read[index] = file->id;
    return file;
}

bool EncryptionRun::writeBeside(const QString &relative, const QByteArray &bytes, mode_t mode)
{
    // Listed before it is written, so that a failure half way removes it too.
    m_written.append(relative);
    QString why;
    if (folderOf(relative).write(relative.mid(relative.lastIndexOf(u'/') + 1) + kSideSuffix, bytes, mode, &why))
        return true;
    return fail(QStringLiteral("변환한 파일을 쓰지 못했습니다.\n") + m_home + relative + kSideSuffix + u'\n' + why);
}

bool EncryptionRun::convertSchedules()
{
    const QString path = m_home + kSchedulesFile;
    QString why;
    auto stored = readRunFile(0, &why);
    if (!stored)
        return fail(QStringLiteral("일정 파일을 읽지 못했습니다.\n") + path + u'\n' + why);
    const mode_t mode = stored->mode;
    QByteArray plain = plainBytes(stored->bytes, m_from, CipherRule::Schedules);
    stored.reset();
    // A file that does not read as a schedules file (damaged, or not in the form the profile says)
    // is not converted: converting it would only hide the damage under another key.
    auto table = std::make_unique<ScheduleTable>();
    if (!parseSchedulesFile(plain, *table, &why))
        return fail(QStringLiteral("일정 파일이 손상되었습니다.\n") + path + u'\n' + why);
    table->loaded = true;
    m_table = std::move(table);
    return writeBeside(kSchedulesFile, storedBytes(plain, m_to, CipherRule::Schedules), mode);
}

bool EncryptionRun::convertRepeat()
{
    const QString path = m_home + kRepeatFile;
    {
        const SchRepClass check(-1, -1, m_state.CurrentUser, m_from, false);
        if (!check.isLoaded())
            return fail(QStringLiteral("반복 일정 파일이 손상되었습니다.\n") + path + u'\n' + check.errorText());
    }
    QString why;
    const auto stored = readRunFile(1, &why);
    if (!stored)
        return fail(QStringLiteral("반복 일정 파일을 읽지 못했습니다.\n") + path + u'\n' + why);
    const QByteArray plain = plainBytes(stored->bytes, m_from, CipherRule::Schedules);
    return writeBeside(kRepeatFile, storedBytes(plain, m_to, CipherRule::Schedules), stored->mode);
}

bool EncryptionRun::convertDetails(int index)
{
    const QString &relative = m_details.at(index);
    const QString path = m_home + relative;
    QString why;
    const auto stored = readRunFile(index + 2, &why);
    if (!stored)
        return fail(QStringLiteral("일정 상세내용 파일을 읽지 못했습니다.\n") + path + u'\n' + why);
    const QByteArray plain = plainBytes(stored->bytes, m_from, CipherRule::Details);
    return writeBeside(relative, storedBytes(plain, m_to, CipherRule::Details), stored->mode);
}

bool EncryptionRun::commit()
{
    if (!syncFolder(m_home + QStringLiteral("schedules"), &::syncfs))
        return fail(QStringLiteral("변환한 파일을 디스크에 기록하지 못했습니다.\n") + systemReason());
    // From here on the change is decided: a cut-short run is completed, not undone. The journal's
    // folder entry reaches the disk before any rename, or a power loss could pair renamed files with
    // a journal that still says "prepared" and undo them wrongly.
    return writeJournal(true) && syncFolder(m_home);
}

bool EncryptionRun::renameOne(int index)
{
    const QString &relative = m_files.at(index);
    const RunFolder &folder = folderOf(relative);
    const QString name = relative.mid(relative.lastIndexOf(u'/') + 1);
    QString why;
    // A failed rename after the commit is not undone: the journal lets the next login finish it.
    // Such a failure means the file system itself fails, so later saves of this session fail too.
    if (!folder.rename(name + kSideSuffix, name, m_read.at(index), &why)) {
        m_completesLater = true;
        if (m_error.isEmpty())
            m_error = QStringLiteral("변환한 파일을 제자리에 두지 못했습니다.\n") + m_home + relative + u'\n' + why;
    }
    return true;
}

bool EncryptionRun::finish()
{
    if (!m_files.isEmpty())
        syncRunFolders(m_home);

    const QString verifierBefore = m_state.Profiles.at(ProfileVerifier);
    const QString flagBefore = m_state.Profiles.at(ProfileEncrypted);
    m_state.Profiles[ProfileVerifier] = m_toVerifier;
    m_state.Profiles[ProfileEncrypted] = m_to.on ? QStringLiteral("1") : QStringLiteral("0");
    QString why;
    const bool profileWritten = SaveProfile(m_state, &why);
    if (!profileWritten) {
        if (m_files.isEmpty()) {
            // Only the verifier was to change: keep the old one in memory too, or a later save of
            // the profile would change the password behind the user's back.
            m_state.Profiles[ProfileVerifier] = verifierBefore;
            m_state.Profiles[ProfileEncrypted] = flagBefore;
            m_state.EncryptionRunning = false;
            m_error = QStringLiteral("사용자 프로파일을 저장하지 못했습니다.\n") + why;
            m_stage = Stage::Failed;
            return false;
        }
        m_completesLater = true;
        if (m_error.isEmpty())
            m_error = QStringLiteral("사용자 프로파일을 저장하지 못했습니다.\n") + why;
    }

    if (!m_files.isEmpty()) {
        m_state.setCipher(m_to);
        if (m_table)
            m_state.ScheduleLists = std::move(*m_table);
        m_table.reset();
        if (!m_completesLater)
            QFile::remove(m_home + kJournalFile);
    }
    m_written.clear();
    // Files left beside their originals are put in place at the next login; a save in between
    // would be overwritten then, so the stores stay closed for the rest of this run.
    m_state.EncryptionRunning = m_completesLater;
    m_state.EncryptionFinishesAtNextLogin = m_completesLater;
    ++m_stepsDone;
    m_stage = m_completesLater ? Stage::Failed : Stage::Done;
    return false;
}

InterruptedRunResult finishInterruptedEncryptionRun(const QString &user)
{
    using Outcome = InterruptedRunResult::Outcome;
    const QString home = homeOf(user);
    if (home.isEmpty())
        return {};
    const QString path = home + kJournalFile;
    if (!QFileInfo::exists(path))
        return {};
    QString why;
    const auto lines = readLineFile(path, &why);
    if (!lines)
        return {Outcome::Failed, QStringLiteral("일정 암호화 작업 기록을 읽지 못했습니다.\n") + path + u'\n' + why};
    const auto journal = parseJournal(*lines);
    if (!journal)
        return {Outcome::Failed, QStringLiteral("일정 암호화 작업 기록이 손상되었습니다.\n") + path};

    if (!journal->committed) {
        for (const QString &file : journal->files)
            QFile::remove(home + file + kSideSuffix);
        QFile::remove(path);
        return {Outcome::RolledBack, QString()};
    }
    for (const QString &file : journal->files) {
        const QString side = home + file + kSideSuffix;
        if (!QFileInfo::exists(side))
            continue; // put in place before the run was cut short
        if (!replaceFile(side, home + file, &why))
            return {Outcome::Failed,
                    QStringLiteral("변환한 파일을 제자리에 두지 못했습니다.\n") + home + file + u'\n' + why};
    }
    syncRunFolders(home);
    if (!writeProfileLines(home, *journal, &why))
        return {Outcome::Failed, QStringLiteral("사용자 프로파일을 저장하지 못했습니다.\n") + why};
    QFile::remove(path);
    return {Outcome::Completed, QString()};
}

} // namespace dw
