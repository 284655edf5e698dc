#ifndef DEVICEACCESS_H
#define DEVICEACCESS_H

#include <QString>

// Who may read a device, for the advice given when this user may not: on Linux, serial
// devices belong to a group (dialout on Debian) whose members may use them, and a user added
// to it has it only from the next login on. Windows has no such group: group stays empty.
struct DeviceAccess
{
    QString user;               // who runs the program
    QString group;              // the group whose members may read the device, if any may
    bool listedInGroup = false; // the system lists the user as a member of that group
    bool groupInLogin = false;  // and this login has it

    // Listed, but the login began before the user was added.
    bool waitsForNewLogin() const { return listedInGroup && !groupInLogin; }

    bool operator==(const DeviceAccess &) const = default;
};

DeviceAccess deviceAccess(const QString &path);

#endif // DEVICEACCESS_H
