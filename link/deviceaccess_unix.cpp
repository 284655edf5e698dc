#include "deviceaccess.h"

#include <QFile>

#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Whether the groups of the running process include the group.
bool processHasGroup(gid_t group)
{
    if (getegid() == group)
        return true;
    std::vector<gid_t> groups(std::max(getgroups(0, nullptr), 0));
    groups.resize(std::max(getgroups(int(groups.size()), groups.data()), 0));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Whether the system's records (/etc/group, or what NSS serves) make the user a member.
bool userListedInGroup(const passwd &user, gid_t group)
{
    std::vector<gid_t> groups(64);
    int count = int(groups.size());
    // Too few places: count now says how many are needed.
    while (getgrouplist(user.pw_name, user.pw_gid, groups.data(), &count) < 0) {
        groups.resize(std::size_t(count));
        count = int(groups.size());
    }
    return std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
}

} // namespace

DeviceAccess deviceAccess(const QString &path)
{
    DeviceAccess access;
    const passwd *user = getpwuid(geteuid());
    if (user)
        access.user = QString::fromLocal8Bit(user->pw_name);
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !(status.st_mode & S_IRGRP))
        return access; // no group may read it: only its owner
    if (const group *owner = getgrgid(status.st_gid))
        access.group = QString::fromLocal8Bit(owner->gr_name);
    access.groupInLogin = processHasGroup(status.st_gid);
    access.listedInGroup = user && userListedInGroup(*user, status.st_gid);
    return access;
}
