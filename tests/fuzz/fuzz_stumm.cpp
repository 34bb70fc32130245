// Linked into every fuzz target: the program's warnings about damaged input are right for a
// user, but a fuzzer feeds damaged input thousands of times a second, and their lines would
// bury the one report that matters. Only fatal messages remain (they abort).

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

void nurFatal(QtMsgType typ, const QMessageLogContext &, const QString &text)
{
    if (typ == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(nurFatal);
    return 0;
}
