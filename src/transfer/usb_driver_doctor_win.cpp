// The Windows half of the USB driver doctor: the devices SetupAPI lists with
// the USBasp's ids, the driver service bound to each, and its problem code.
#include "usb_driver_doctor.h"

#include <windows.h>
#include <cfgmgr32.h>
#include <setupapi.h>

namespace bq {

namespace {

const QString kIds = QStringLiteral("VID_16C0&PID_05DC");

QString lastError(const char *call)
{
    return QStringLiteral("%1 failed with error %2").arg(QLatin1String(call)).arg(GetLastError());
}

QString instanceId(HDEVINFO set, SP_DEVINFO_DATA &device)
{
    wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
    if (!SetupDiGetDeviceInstanceIdW(set, &device, id, MAX_DEVICE_ID_LEN, nullptr))
        return QString();
    return QString::fromWCharArray(id);
}

// The driver service bound to the device; empty when none is.
QString serviceOf(HDEVINFO set, SP_DEVINFO_DATA &device)
{
    wchar_t service[256] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_SERVICE, &type, reinterpret_cast<BYTE *>(service),
                                           sizeof(service) - sizeof(wchar_t), nullptr)
        || type != REG_SZ)
        return QString();
    return QString::fromWCharArray(service);
}

int problemOf(const SP_DEVINFO_DATA &device)
{
    ULONG status = 0;
    ULONG problem = 0;
    if (CM_Get_DevNode_Status(&status, &problem, device.DevInst, 0) != CR_SUCCESS)
        return 0;
    return (status & DN_HAS_PROBLEM) ? static_cast<int>(problem) : 0;
}

} // namespace

UsbEnumeration enumerateUsbasps()
{
    // Every present device, whatever its class: a USBasp without a driver
    // has none, and one bound to WinUSB or libusbK has their own.
    HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return {false, lastError("SetupDiGetClassDevs"), {}};
    UsbEnumeration seen{true, QString(), {}};
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        const QString id = instanceId(set, device);
        if (id.startsWith(QLatin1String("USB\\"), Qt::CaseInsensitive) && id.contains(kIds, Qt::CaseInsensitive))
            seen.devices.push_back({id, serviceOf(set, device), problemOf(device)});
    }
    if (GetLastError() != ERROR_NO_MORE_ITEMS)
        seen = {false, lastError("SetupDiEnumDeviceInfo"), {}};
    SetupDiDestroyDeviceInfoList(set);
    return seen;
}

} // namespace bq
