#pragma once
// Runs the real executable for end-to-end tests and collects its exit status and output.

#include <string>
#include <sys/types.h>
#include <vector>

namespace Engine::Test
{

struct CProcessResult
{
    int status = -1; // exit status, or -1 when it did not end normally
    std::string out;
    std::string err;
};

class CProcess
{
public:
    // Starts iProgram with iArguments and extra "NAME=value" environment entries; output goes to files.
    CProcess(const std::string& iProgram, const std::vector<std::string>& iArguments,
             const std::vector<std::string>& iEnvironment);
    ~CProcess();

    // Waits for the end and reads the output.
    CProcessResult Wait();
    // Whether it has ended, without waiting (Wait still gives its status and output).
    bool HasEnded();
    // What it has written so far.
    std::string ReadOut() const;
    std::string ReadErr() const;
    void Kill();
    bool Started() const { return mPid > 0; }

    // Path of the built quillmere executable.
    static std::string Executable();
    // Runs to the end.
    static CProcessResult Run(const std::vector<std::string>& iArguments,
                              const std::vector<std::string>& iEnvironment);

private:
    pid_t mPid = -1;
    // Set once the end was seen without Wait.
    bool mEnded = false;
    int mStatus = -1;
    std::string mOutPath;
    std::string mErrPath;
};

} // namespace Engine::Test
