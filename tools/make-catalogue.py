# Writes the catalogue embedded in the program (UTF-16 LE with BOM):
#   python3 tools/make-catalogue.py src/resources/catalogue.xml
# Edit the items here, not the generated file.
import sys
from xml.sax.saxutils import escape

LANGS_ALL = "ENG/KOR/GER/FRE/SPA/ITA/JPN/CHS/CHT/RUS/POR/DUT"
OS_W7 = "W7HB32/W7HP32/W7HP64/W7PR32/W7PR64/W7UL64/W7ST32"

def ml(tag, texts, default="ENG", indent="      "):
    out = [f"{indent}<{tag}>", f"{indent}  <Default>{default}</Default>"]
    for lang, text in texts:
        out.append(f"{indent}  <Value><Lang>{lang}</Lang><Str>{escape(text)}</Str></Value>")
    out.append(f"{indent}</{tag}>")
    return "\n".join(out)

def sub(path, name, titles, desc=None):
    lines = ["    <SubItemInfo>", f"      <Path>{escape(path)}</Path>", ml("Title", titles)]
    if desc:
        lines.append(ml("Desc", desc))
    lines.append(f"      <Name>{escape(name)}</Name>")
    lines.append("    </SubItemInfo>")
    return "\n".join(lines)

items = []
def item(cis, cate, seq, names, subs, features=("RECOMMEND",), lang=LANGS_ALL, os=OS_W7, ad=None, ddesc=None, subcate="ITMOPT", comment=None):
    x = ["  <Item>"]
    if comment:
        x.append(f"    <!-- {comment} -->")
    x += [f"    <CISCode>{cis}</CISCode>", "    <ItemType>SOFTWARE</ItemType>",
          f"    <DisplayName>{escape(names[0][1])}</DisplayName>", ml("MultiLangDisplayName", names, indent="    ")]
    if ddesc:
        x.append(ml("DDesc", ddesc, indent="    "))
    x += ["    <Region>DNC</Region>", f"    <OS>{os}</OS>", f"    <Lang>{lang}</Lang>", "    <ROLString>ALL</ROLString>",
          "    <InstallType>PSTOBE</InstallType>", f"    <InstallPath>{cis[:10]}\\{cis}.ZIP</InstallPath>",
          "    <InstallFile>setup.exe</InstallFile>", "    <InstallPara1>/s</InstallPara1>",
          "    <MediaType>SM1</MediaType>", f"    <MediaSubCate>{subcate}</MediaSubCate>",
          f"    <MediaSequence>{seq}</MediaSequence>", "    <CheckType>NoVerify</CheckType>",
          "    <CheckRoot></CheckRoot>", "    <Version>1.0</Version>", f"    <SWCate2>{escape(cate)}</SWCate2>"]
    for f in features:
        x.append(f"    <Feature>{f}</Feature>")
    for s in subs:
        x.append(s)
    if ad:
        x.append(f"    <AdURL><URL>{escape(ad)}</URL><FromDate>2026-01-01 AM 12:00:00</FromDate><ToDate>2027-12-31 PM 11:59:59</ToDate></AdURL>")
    x.append("  </Item>")
    items.append("\n".join(x))

# Customer support: system information and diagnostics the support line asks for.
item("QSW-10001A01", "Customer Support", 10,
     [("ENG", "Quillon Support Tools"), ("KOR", "퀼론 지원 도구"), ("GER", "Quillon Support-Werkzeuge"), ("FRE", "Outils d'assistance Quillon")],
     [sub("%WINDIR%\\system32\\msinfo32.exe", "System Information", [("ENG", "System Information"), ("KOR", "시스템 정보"), ("GER", "Systeminformationen"), ("FRE", "Informations système")]),
      sub("%WINDIR%\\system32\\dxdiag.exe", "DirectX Diagnostic Tool", [("ENG", "DirectX Diagnostics"), ("KOR", "DirectX 진단 도구"), ("GER", "DirectX-Diagnoseprogramm"), ("FRE", "Diagnostic DirectX")]),
      sub("%WINDIR%\\system32\\winver.exe", "About Windows", [("ENG", "About Windows"), ("KOR", "Windows 정보"), ("GER", "Info über Windows"), ("FRE", "À propos de Windows")])],
     ad="https://support.quillon.example/", subcate="ITMRQR",
     ddesc=[("ENG", "Tools the Quillon support line asks for.\\nRun them before you call."), ("KOR", "퀼론 고객 지원에 필요한 도구입니다.")])
# A survey shortcut file on the public desktop, named after the title.
item("QSW-10002A01", "Customer Support", 11,
     [("ENG", "Quillon Customer Survey"), ("KOR", "퀼론 고객 설문")],
     [sub("%USER%\\Public\\Desktop\\@LNKNAME", "Quillon Survey Icon", [("ENG", "Quillon Customer Survey"), ("KOR", "퀼론 고객 설문")])])
# Utility: required item (cannot be hidden) with the system's own tools.
item("QSW-20001A01", "Utility", 20,
     [("ENG", "System Tools"), ("KOR", "시스템 도구"), ("GER", "Systemprogramme"), ("FRE", "Outils système")],
     [sub("%SYSTEMROOT%\\system32\\cmd.exe", "Command Prompt", [("ENG", "Command Prompt"), ("KOR", "명령 프롬프트"), ("GER", "Eingabeaufforderung"), ("FRE", "Invite de commandes")]),
      sub("%WINDIR%\\system32\\taskmgr.exe", "Task Manager", [("ENG", "Task Manager"), ("KOR", "작업 관리자"), ("GER", "Task-Manager"), ("FRE", "Gestionnaire des tâches")]),
      sub("%WINDIR%\\regedit.exe", "Registry Editor", [("ENG", "Registry Editor"), ("KOR", "레지스트리 편집기"), ("GER", "Registrierungs-Editor"), ("FRE", "Éditeur du Registre")]),
      sub("%WINDIR%\\system32\\control.exe", "Control Panel", [("ENG", "Control Panel"), ("KOR", "제어판"), ("GER", "Systemsteuerung"), ("FRE", "Panneau de configuration")])],
     features=("RECOMMEND", "TBRQR"), subcate="itmrqr")
item("QSW-20002A01", "Utility", 21,
     [("ENG", "Disk Cleanup"), ("KOR", "디스크 정리")],
     [sub("%WINDIR%\\system32\\cleanmgr.exe", "Disk Cleanup", [("ENG", "Disk Cleanup"), ("KOR", "디스크 정리"), ("GER", "Datenträgerbereinigung")]),
      sub("%WINDIR%\\system32\\mstsc.exe", "Remote Desktop Connection", [("ENG", "Remote Desktop"), ("KOR", "원격 데스크톱 연결")])])
# Internet.
item("QSW-30001A01", "Internet", 30,
     [("ENG", "Web Browser"), ("KOR", "웹 브라우저"), ("GER", "Webbrowser")],
     [sub("%PROGRAMFILES%\\Internet Explorer\\iexplore.exe", "Internet Explorer", [("ENG", "Internet Explorer")]),
      sub("%WINDIR%\\system32\\inetcpl.cpl", "Internet Options", [("ENG", "Internet Options"), ("KOR", "인터넷 옵션"), ("GER", "Internetoptionen"), ("FRE", "Options Internet")])],
     ad="https://www.quillon.example/welcome")
# Multimedia.
item("QSW-40001A01", "Multimedia", 40,
     [("ENG", "Windows Media Player")],
     [sub("%PROGRAMFILES%\\Windows Media Player\\wmplayer.exe", "Windows Media Player", [("ENG", "Windows Media Player")])])
item("QSW-40002A01", "Multimedia", 41,
     [("ENG", "Quillon Video"), ("KOR", "퀼론 비디오")],
     [sub("%PROGRAMFILES%\\Quillon\\Quillon Video\\QVideo.exe", "Quillon Video", [("ENG", "Quillon Video"), ("KOR", "퀼론 비디오")])],
     ad="https://video.quillon.example/")
# Microsoft programs, with an Office Starter package whose activation item hides itself while
# another item of the package is shown.
item("QSW-50001A01", "Microsoft Programs", 50,
     [("ENG", "Windows Accessories"), ("KOR", "Windows 보조프로그램"), ("GER", "Windows-Zubehör"), ("FRE", "Accessoires Windows")],
     [sub("%WINDIR%\\notepad.exe", "Notepad", [("ENG", "Notepad"), ("KOR", "메모장"), ("GER", "Editor"), ("FRE", "Bloc-notes")]),
      sub("%PROGRAMFILES%\\Windows NT\\Accessories\\wordpad.exe", "WordPad", [("ENG", "WordPad")]),
      sub("%WINDIR%\\system32\\mspaint.exe", "Paint", [("ENG", "Paint"), ("KOR", "그림판")]),
      sub("%WINDIR%\\system32\\calc.exe", "Calculator", [("ENG", "Calculator"), ("KOR", "계산기"), ("GER", "Rechner"), ("FRE", "Calculatrice")])])
item("QSW-50002A01", "Microsoft Programs", 51,
     [("ENG", "Microsoft Office Starter 2010")],
     [sub("%PROGRAMFILES%\\Microsoft Office\\Office14\\WINWORD.EXE", "Microsoft Word Starter", [("ENG", "Word Starter")]),
      sub("%PROGRAMFILES%\\Microsoft Office\\Office14\\EXCEL.EXE", "Microsoft Excel Starter", [("ENG", "Excel Starter")]),
      sub("%PROGRAMFILES%\\Microsoft Office\\Office14\\OSTARTER.EXE", "Microsoft Office Starter Activation", [("ENG", "Office Activation")])],
     lang="DNC")
# Entertainment: the shared media folders.
item("QSW-60001A01", "Entertainment", 60,
     [("ENG", "Shared Media"), ("KOR", "공용 미디어")],
     [sub("%USER%\\Public\\Pictures", "Public Pictures", [("ENG", "Public Pictures"), ("KOR", "공용 사진")]),
      sub("%USER%\\Public\\Music", "Public Music", [("ENG", "Public Music"), ("KOR", "공용 음악")]),
      sub("%USER%\\Public\\Videos", "Public Videos", [("ENG", "Public Videos"), ("KOR", "공용 비디오")])])
# Game.
item("QSW-70001A01", "Game", 70,
     [("ENG", "Game Controllers"), ("KOR", "게임 컨트롤러")],
     [sub("%WINDIR%\\system32\\joy.cpl", "Game Controllers", [("ENG", "Game Controllers"), ("KOR", "게임 컨트롤러"), ("GER", "Gamecontroller")])],
     ad="https://games.quillon.example/")
# Safe & security: the suite updates into a new engine version folder.
item("QSW-80001A01", "Safe&Security", 80,
     [("ENG", "Norton Internet Security 2011")],
     [sub("%PROGRAMFILES%\\Norton Internet Security\\Engine\\18.0.0.128\\uiStub.exe", "Norton Internet Security", [("ENG", "Norton Internet Security")])],
     ad="https://security.quillon.example/trial")
item("QSW-80002A01", "Safe&Security", 81,
     [("ENG", "Windows Security")],
     [sub("%WINDIR%\\system32\\wscui.cpl", "Security and Maintenance", [("ENG", "Security Center"), ("KOR", "보안 센터")])])
# Miscellaneous.
item("QSW-90001A01", "Miscellaneous", 90,
     [("ENG", "File Explorer"), ("KOR", "파일 탐색기")],
     [sub("%WINDIR%\\explorer.exe", "File Explorer", [("ENG", "File Explorer"), ("KOR", "파일 탐색기"), ("GER", "Explorer")]),
      sub("%WINDIR%\\system32\\charmap.exe", "Character Map", [("ENG", "Character Map"), ("KOR", "문자표")])])
# An unknown category name lands in ETC.
item("QSW-95001A01", "Help and Manuals", 95,
     [("ENG", "Windows Help")],
     [sub("%WINDIR%\\hh.exe", "Windows Help", [("ENG", "Windows Help"), ("KOR", "Windows 도움말")])])
# Items the filters drop: Vista only, not recommended, another language only.
item("QSW-99001A01", "Utility", 99, [("ENG", "Vista Sidebar")],
     [sub("%PROGRAMFILES%\\Windows Sidebar\\sidebar.exe", "Sidebar", [("ENG", "Sidebar")])], os="V32HB/V32PR/V64UL",
     comment="Vista only: dropped by the OS filter")
item("QSW-99002A01", "Utility", 98, [("ENG", "Recovery Media Creator")],
     [sub("%WINDIR%\\system32\\RecoveryDrive.exe", "Recovery Media", [("ENG", "Recovery Media")])], features=("OPTIONAL",),
     comment="not recommended: never becomes a shortcut")
item("QSW-99003A01", "Internet", 97, [("KOR", "포털 바로가기")],
     [sub("%PROGRAMFILES%\\Internet Explorer\\iexplore.exe", "Korean Portal", [("KOR", "포털")])], lang="KOR",
     comment="Korean only: dropped for other languages")

head = """  <Head>
    <BOMID>QNB-4410</BOMID><CISCode>QHD-44100A01</CISCode><Product>Notebook</Product><Project>Aurora</Project>
    <Model>Q440</Model><DevStep>MP</DevStep><BaseMRT>Q440-MRT</BaseMRT><BaseBOM>Q440-BOM</BaseBOM>
    <Region>DNC</Region><OS>W7HP64</OS><Language>ENG</Language><ROLString>ALL</ROLString>
    <Date>2026-11-30</Date><Time>09:00:00</Time><Test>N</Test>
  </Head>"""
doc = '<?xml version="1.0" encoding="UTF-16"?>\n<MaxList>\n' + head + "\n" + "\n".join(items) + "\n</MaxList>\n"
doc = doc.replace("\n", "\r\n")
with open(sys.argv[1], "wb") as f:
    f.write(b"\xff\xfe" + doc.encode("utf-16-le"))
print(len(items), "items")
