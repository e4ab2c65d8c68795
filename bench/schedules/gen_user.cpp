// Writes one synthetic user for trying the planner or the stores with many schedules.
#include "generator.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 5) {
        err << "usage: gen_schedules_user <program folder> <user> <normal count> <repeating count> [enc]\n";
        return 2;
    }
    dw::bench::SyntheticUser user;
    user.name = args[2];
    user.normalSchedules = args[3].toInt();
    user.repeatingSchedules = args[4].toInt();
    user.encrypted = args.size() > 5 && args[5] == u"enc";
    if (!dw::bench::generateUser(args[1], user)) {
        err << "could not write the user's files\n";
        return 1;
    }
    if (user.encrypted)
        QTextStream(stdout) << "enciphered with key " << QString::fromLatin1(dw::bench::kBenchKey) << '\n';
    return 0;
}
