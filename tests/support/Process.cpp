/*
 * Starts a program with its output sent to two temporary files, and reads those files back on
 * request. The constructor builds the environment and spawns; Wait or HasEnded then collects the
 * exit status. The system hands that out once per child, so mEnded and mStatus carry it from
 * HasEnded to a later Wait. The destructor kills and collects a child that is still running, then
 * removes the files.
 */
#include "support/Process.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Engine::Test
{

namespace
{
std::string ReadAll(const std::string& iPath)
{
    std::ifstream file(iPath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

std::string CProcess::Executable()
{
    return std::string(QM_BINARY_DIR) + "/main/quillmere";
}

CProcess::CProcess(const std::string& iProgram, const std::vector<std::string>& iArguments,
                   const std::vector<std::string>& iEnvironment)
{
    char outTemplate[] = "/tmp/qm-out-XXXXXX";
    char errTemplate[] = "/tmp/qm-err-XXXXXX";
    int out = ::mkstemp(outTemplate);
    int err = ::mkstemp(errTemplate);
    mOutPath = outTemplate;
    mErrPath = errTemplate;

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
    {
        std::string item = *entry;
        bool replaced = false;
        // Names are compared with their equals sign, so PATH=/bin replaces another PATH= entry but
        // leaves PATHEXT= alone.
        for (const std::string& extra : iEnvironment)
            if (item.substr(0, item.find('=') + 1) == extra.substr(0, extra.find('=') + 1))
                replaced = true;
        if (!replaced)
            environment.push_back(item);
    }
    environment.insert(environment.end(), iEnvironment.begin(), iEnvironment.end());

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(iProgram.c_str()));
    for (const std::string& argument : iArguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& item : environment)
        envp.push_back(item.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    // Input comes from /dev/null, so a child that reads it meets the end at once instead of
    // waiting for the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (posix_spawn(&mPid, iProgram.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out);
    ::close(err);
}

CProcess::~CProcess()
{
    if (mPid > 0)
    {
        // Without the Wait after Kill the dead child would stay behind as a zombie.
        Kill();
        Wait();
    }
    ::unlink(mOutPath.c_str());
    ::unlink(mErrPath.c_str());
}

CProcessResult CProcess::Wait()
{
    CProcessResult result;
    if (mEnded)
        result.status = mStatus;
    else if (mPid > 0)
    {
        int status = 0;
        if (::waitpid(mPid, &status, 0) == mPid && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
    }
    // Forgetting the pid keeps the destructor from signalling a number the system may have given
    // to another process. A second Wait reports status -1 but still reads the files.
    mPid = -1;
    mEnded = false;
    result.out = ReadAll(mOutPath);
    result.err = ReadAll(mErrPath);
    return result;
}

bool CProcess::HasEnded()
{
    if (mEnded || mPid <= 0)
        return true;
    int status = 0;
    if (::waitpid(mPid, &status, WNOHANG) != mPid)
        return false;
    mEnded = true;
    // A child ended by a signal gives -1, as in Wait.
    mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

std::string CProcess::ReadOut() const
{
    return ReadAll(mOutPath);
}

std::string CProcess::ReadErr() const
{
    return ReadAll(mErrPath);
}

void CProcess::Kill()
{
    if (mPid > 0 && !mEnded)
        ::kill(mPid, SIGKILL);
}

CProcessResult CProcess::Run(const std::vector<std::string>& iArguments,
                             const std::vector<std::string>& iEnvironment)
{
    CProcess process(Executable(), iArguments, iEnvironment);
    return process.Wait();
}

} // namespace Engine::Test
