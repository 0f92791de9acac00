/*
 * Gathers COM port records from three sources into one vector: the Ports setup class, the COM port
 * device interface and the registry's SERIALCOMM list. Nothing here merges them, so a port known
 * to several sources has several records until FormatComPortList joins them by number. Text comes
 * from the system as UTF-16 and is kept as UTF-8, left empty where a call fails. Once the
 * gathering is done, ports are opened by name to learn their state.
 */
#include "platform/windows/port_list.h"
#include "platform/windows/system_words.h"
#include "platform/windows/unique_handle.h"

#include <windows.h>
// clang-format off
#include <setupapi.h>
#include <cfgmgr32.h>
// clang-format on

#include <string>
#include <vector>

namespace winports {

namespace {

// GUID_DEVINTERFACE_COMPORT (ntddser.h) and GUID_DEVCLASS_PORTS (devguid.h), spelled out here so
// that no header needs INITGUID.
const GUID kComPortInterface = {0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};
const GUID kPortsClass = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// A negative length means zero-terminated input, and the system then counts the terminator too:
// L"COM3" gives n = 5, and the last byte is dropped to leave "COM3". With an explicit length no
// terminator is counted.
std::string Utf8(const wchar_t* s, int length = -1) {
  if (!s) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, s, length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s, length, out.data(), n, nullptr, nullptr);
  if (length < 0 && !out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

std::string RegistryProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
  wchar_t buffer[512] = {};
  // The size given is one wchar_t short of the zeroed buffer, so text stored without a terminator
  // still ends inside it.
  if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr, reinterpret_cast<BYTE*>(buffer),
                                         sizeof buffer - sizeof(wchar_t), nullptr))
    return {};
  return Utf8(buffer);
}

std::string PortName(HDEVINFO set, SP_DEVINFO_DATA& device) {
  HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  // This call reports failure as INVALID_HANDLE_VALUE, not as a null key.
  if (key == INVALID_HANDLE_VALUE) return {};
  wchar_t buffer[64] = {};
  DWORD size = sizeof buffer - sizeof(wchar_t);
  DWORD type = 0;
  std::string name;
  if (RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS &&
      type == REG_SZ)
    name = Utf8(buffer);
  RegCloseKey(key);
  return name;
}

std::string InstanceId(DEVINST instance) {
  wchar_t buffer[MAX_DEVICE_ID_LEN + 1] = {};
  if (CM_Get_Device_IDW(instance, buffer, MAX_DEVICE_ID_LEN, 0) != CR_SUCCESS) return {};
  return Utf8(buffer);
}

// With flags 0 the GUID is taken as a setup class, with DIGCF_DEVICEINTERFACE as an interface
// class. A device without a readable PortName is still recorded, as Describe can take the name
// from "(COM1)" in the friendly name.
void AddFromSet(const GUID& guid, DWORD flags, std::vector<ComPortRecord>& records) {
  HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, flags | DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return;
  for (DWORD i = 0;; ++i) {
    SP_DEVINFO_DATA device{};
    // SetupAPI checks cbSize and refuses the call if it is not set, which would end the loop at
    // the first device.
    device.cbSize = sizeof device;
    if (!SetupDiEnumDeviceInfo(set, i, &device)) break;
    ComPortRecord r;
    r.portName = PortName(set, device);
    r.friendlyName = RegistryProperty(set, device, SPDRP_FRIENDLYNAME);
    if (r.friendlyName.empty()) r.friendlyName = RegistryProperty(set, device, SPDRP_DEVICEDESC);
    r.instanceId = InstanceId(device.DevInst);
    DEVINST parent = 0;
    if (CM_Get_Parent(&parent, device.DevInst, 0) == CR_SUCCESS) r.parentInstanceId = InstanceId(parent);
    records.push_back(r);
  }
  SetupDiDestroyDeviceInfoList(set);
}

// HKLM\HARDWARE\DEVICEMAP\SERIALCOMM: every serial device the drivers have made, by port name,
// also those no Ports class entry describes (Wine's mapped ports, some virtual port drivers).
void AddFromSerialComm(std::vector<ComPortRecord>& records) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return;
  for (DWORD i = 0;; ++i) {
    wchar_t valueName[256];
    // RegEnumValueW overwrites both sizes with the lengths it found, so they are set afresh for
    // each value.
    DWORD nameLength = 256;
    wchar_t data[64] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    LONG rc = RegEnumValueW(key, i, valueName, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
    ComPortRecord r;
    r.portName = Utf8(data);
    r.friendlyName = Utf8(valueName, static_cast<int>(nameLength));  // the driver's device, "\\Device\\Serial0"
    records.push_back(r);
  }
  RegCloseKey(key);
}

// Windows opens a COM port for one program at a time: a port another one holds is refused with
// "access denied".
PortState TryOpen(const std::string& portName) {
  const std::wstring path = L"\\\\.\\" + platform::WideFromUtf8(portName);
  platform::UniqueHandle h(
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!h.Valid()) return GetLastError() == ERROR_ACCESS_DENIED ? PortState::kInUse : PortState::kUnavailable;
  return PortState::kFree;
}

}  // namespace

std::vector<ComPortRecord> ListComPorts() {
  std::vector<ComPortRecord> records;
  // FormatComPortList keeps the first record's state and, if its kind is known, its details, so
  // the bare SERIALCOMM records come last.
  AddFromSet(kPortsClass, 0, records);
  AddFromSet(kComPortInterface, DIGCF_DEVICEINTERFACE, records);
  AddFromSerialComm(records);
  for (ComPortRecord& r : records) {
    // Describe yields a name only for COM1 to COM256; other records are not opened.
    std::string name = Describe(r).portName;
    if (!name.empty()) r.state = TryOpen(name);
  }
  return records;
}

}  // namespace winports
