<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CJApplication</name>
    <message>
        <source>Remove this program from &quot;Open with&quot;?</source>
        <translation>你想删除此链接吗?</translation>
    </message>
    <message>
        <source>The file could not be opened.</source>
        <translation>对不起，打开文件错误!</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除链接</translation>
    </message>
    <message>
        <source>Choose App…</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>CJApplicationPage</name>
    <message>
        <source>Scan opened</source>
        <translation>扫描图像已打开</translation>
    </message>
    <message>
        <source>Scan saved</source>
        <translation>扫描图像已保存</translation>
    </message>
</context>
<context>
    <name>CJCopy</name>
    <message>
        <source>Best</source>
        <translation>最佳</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>较好</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>快速</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>彩色</translation>
    </message>
    <message>
        <source>Black and white</source>
        <translation>黑白</translation>
    </message>
    <message>
        <source>Enter a number of copies from 1 to 99.</source>
        <translation>请输入正确的打印份数,从1到99...</translation>
    </message>
    <message>
        <source>No printer is set up. Add a printer in the system&apos;s printer settings.</source>
        <translation>请安装打印驱动程序...</translation>
    </message>
    <message>
        <source>The copy could not be printed.</source>
        <translation>打印没成功...</translation>
    </message>
    <message>
        <source>The print service (CUPS) is not running, so no printer can be used. Install the cups package and start the service.</source>
        <translation>打印服务未运行，无法使用任何打印机。请安装软件包 cups 并启动该服务。</translation>
    </message>
    <message>
        <source>The copy was not printed because the print service stopped. Start it (cups package) and try again.</source>
        <translation>打印服务已停止，复印件未打印。请启动打印服务（软件包 cups）后重试。</translation>
    </message>
    <message>
        <source>The copy was not printed: printer %1 is not accepting jobs. Enable it (cupsenable %1, cupsaccept %1) or choose another printer.</source>
        <translation>打印机 %1 现在不接受作业，复印件未打印。请重新启用该打印机（cupsenable %1，cupsaccept %1），或选择其他打印机。</translation>
    </message>
    <message>
        <source>The printer %1 chosen for copies is no longer installed, so nothing was scanned. Choose a printer on the Copy page of the settings window.</source>
        <translation>复印所选的打印机 %1 已不存在，因此没有扫描。请在设置窗口的“复印”页上选择打印机。</translation>
    </message>
</context>
<context>
    <name>CJEmail</name>
    <message>
        <source>Please install a mail client</source>
        <translation>请安装邮件客户端软件</translation>
    </message>
    <message>
        <source>Scan sent to the email app</source>
        <translation>扫描图像已交给邮件程序</translation>
    </message>
    <message>
        <source>Scan not passed to the email app</source>
        <translation>未能将扫描图像交给邮件程序</translation>
    </message>
    <message>
        <source>%1 is saved, but the email app could not be started (exit code %2). Attach the file to an email yourself.</source>
        <translation>%1 已保存，但未能启动邮件程序（退出代码 %2）。请手动将该文件添加为邮件附件。</translation>
    </message>
</context>
<context>
    <name>CJFax</name>
    <message>
        <source>Saving the file failed</source>
        <translation>保存文件失败</translation>
    </message>
    <message>
        <source>You do not have permission to open the file. Check its permissions.</source>
        <translation>无权打开文件,请检查!</translation>
    </message>
    <message>
        <source>The file could not be saved.</source>
        <translation>保存文件失败....</translation>
    </message>
    <message>
        <source>The fax could not be sent.</source>
        <translation>发送传真失败！</translation>
    </message>
    <message>
        <source>The scan is saved as %1, but it cannot be faxed: no fax sending program is installed at %2.</source>
        <translation>扫描图像已保存为 %1，但无法发送传真：%2 处未安装传真发送程序。</translation>
    </message>
    <message>
        <source>Scan sent to the fax program</source>
        <translation>扫描图像已交给传真程序</translation>
    </message>
</context>
<context>
    <name>CJFile</name>
    <message>
        <source>Scan saved</source>
        <translation>扫描图像已保存</translation>
    </message>
    <message>
        <source>The file could not be opened.</source>
        <translation>对不起，打开文件错误!</translation>
    </message>
    <message>
        <source>Document saved</source>
        <translation>文档已保存</translation>
    </message>
    <message>
        <source>No document is open.</source>
        <translation>没有打开的文档。</translation>
    </message>
</context>
<context>
    <name>CJHotKeyApp</name>
    <message>
        <source> uNICODE ERROR</source>
        <translation> uNICODE ERROR</translation>
    </message>
    <message>
        <source>* UNICODE translation error</source>
        <translation>* UNICODE translation error</translation>
    </message>
    <message>
        <source>uNICODE ERROR</source>
        <translation>uNICODE ERROR</translation>
    </message>
    <message>
        <source>HotKey_Q9X3 does not support this scanner.</source>
        <translation>此应用程序和此设备不兼容,请确认!</translation>
    </message>
    <message>
        <source>HotKey_Q9X3 cannot start because its private folder %1 cannot be used. Make sure the folder belongs to you and that other users cannot open it.</source>
        <translation>HotKey_Q9X3 无法启动：无法使用其私有文件夹 %1。请确保该文件夹归您所有，且其他用户无权访问。</translation>
    </message>
    <message>
        <source>%1; using %2 instead</source>
        <translation>%1；改用 %2</translation>
    </message>
</context>
<context>
    <name>CJOcr</name>
    <message>
        <source>Please install an OCR program</source>
        <translation>请安装Ocr软件</translation>
    </message>
    <message>
        <source>Install a recognition program, for example the package gimagereader-gtk.</source>
        <translation>请安装文字识别程序，例如软件包 gimagereader-gtk。</translation>
    </message>
    <message>
        <source>The file could not be opened. Check that it still exists.</source>
        <translation>无法打开文件,请检查!</translation>
    </message>
    <message>
        <source>Scan sent to text recognition</source>
        <translation>扫描图像已交给文字识别程序</translation>
    </message>
</context>
<context>
    <name>CJSetAll</name>
    <message>
        <source>HotKey_Q9X3 Settings</source>
        <translation>HotKey_Q9X3 设置</translation>
    </message>
    <message>
        <source>Scan to file</source>
        <translation>扫描到文件</translation>
    </message>
    <message>
        <source>Scan to fax</source>
        <translation>扫描到传真</translation>
    </message>
    <message>
        <source>OCR</source>
        <translation>文字识别</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复印</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Button functions</source>
        <translation>按键功能</translation>
    </message>
    <message>
        <source>Choose a function on the left to change how it scans and saves</source>
        <translation>选择左侧的功能，修改它的扫描和保存方式</translation>
    </message>
    <message>
        <source>Scan to app 1</source>
        <translation>扫描到程序 1</translation>
    </message>
    <message>
        <source>Scan to app 2</source>
        <translation>扫描到程序 2</translation>
    </message>
    <message>
        <source>Scan to email</source>
        <translation>扫描到邮件</translation>
    </message>
    <message>
        <source>Buttons</source>
        <comment>side button of the page that gives each scanner button its function</comment>
        <translation>设置</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Settings</source>
        <comment>heading of the settings window</comment>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>CJSetting</name>
    <message>
        <source>Two buttons have the same function. Choose another function for one of them.</source>
        <translation>注意:每个按钮只设一种功能,不能重复,请重设!</translation>
    </message>
</context>
<context>
    <name>CJSmartPanel</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>About HotKey_Q9X3</source>
        <translation>关于 HotKey_Q9X3</translation>
    </message>
    <message>
        <source>Save the scanned image</source>
        <translation>保存扫描的图像</translation>
    </message>
    <message>
        <source>Print the scanned image</source>
        <translation>打印扫描的图像</translation>
    </message>
    <message>
        <source>Save the scanned image and open it in App 1</source>
        <translation>保存扫描的图像，并用应用程序 1 打开</translation>
    </message>
    <message>
        <source>Save the scanned image and open it in App 2</source>
        <translation>保存扫描的图像，并用应用程序 2 打开</translation>
    </message>
    <message>
        <source>Fax the scanned image</source>
        <translation>用传真功能传送所保存的扫描图像</translation>
    </message>
    <message>
        <source>Attach the scanned image to a new email</source>
        <translation>用邮件程序传送扫描的图像</translation>
    </message>
    <message>
        <source>Turn the scanned image into editable text</source>
        <translation>用 OCR 程序编辑扫描的图像</translation>
    </message>
    <message>
        <source>Set up the functions and the scanner buttons</source>
        <translation>设置各功能和扫描仪按键</translation>
    </message>
    <message>
        <source>HotKey_Q9X3 version 1.0
Button utility for the Pelorix Q9X3 scanner</source>
        <translation>HotKey_Q9X3 1.0 版
Pelorix Q9X3 扫描仪按键程序</translation>
    </message>
    <message>
        <source>Scanner Buttons</source>
        <translation>扫描仪按键</translation>
    </message>
    <message>
        <source>Point to a button to see what it does</source>
        <translation>将鼠标指向按钮，即可在此查看其功能</translation>
    </message>
</context>
<context>
    <name>CPrinting</name>
    <message>
        <source>Error</source>
        <comment>printer list</comment>
        <translation>Error</translation>
    </message>
    <message>
        <source>Error</source>
        <comment>paper list</comment>
        <translation>错误</translation>
    </message>
    <message>
        <source>No printer is set up. Add a printer in the system&apos;s printer settings.</source>
        <translation>没有安装打印驱动!</translation>
    </message>
    <message>
        <source>The printer is not ready. Check that it is on and connected.</source>
        <translation>打印机未准备好,请检查!</translation>
    </message>
</context>
<context>
    <name>CProfilePage</name>
    <message>
        <source>Please enter a whole number from 0 to 100.</source>
        <translation>请输入0--100间的整数.</translation>
    </message>
    <message>
        <source>Please enter a file name and a folder...</source>
        <translation>请输入文件名或路径名...</translation>
    </message>
    <message>
        <source>Choose a folder:</source>
        <translation>请选择路径:</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1，位于 %2</translation>
    </message>
    <message>
        <source>A folder that does not start with / lies in your home folder; ~ stands for your home folder.</source>
        <translation>不以 / 开头的文件夹位于您的主文件夹中；~ 代表您的主文件夹。</translation>
    </message>
    <message>
        <source>A folder in the path cannot be named &quot;..&quot;.</source>
        <translation>路径中的文件夹不能命名为“..”。</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>A file name cannot contain any of these characters: \ / * ? : &gt; &lt; | &quot;</source>
        <translation>文件名不能包括以下字符:\/*?:&gt;&lt;|&quot; .</translation>
    </message>
    <message>
        <source>A folder name cannot contain any of these characters: \ * ? &gt; &lt; | &quot;</source>
        <translation>路径名不能包括以下字符:\*?&gt;&lt;|&quot; .</translation>
    </message>
    <message>
        <source>This function has no file type. Choose one on the function&apos;s page in Settings.</source>
        <translation>此功能尚未选择文件类型。请在设置窗口中该功能的页面上选择文件类型。</translation>
    </message>
    <message>
        <source>The file name &quot;%1&quot; is too long. With the number and extension added to it, a file name can be at most %2 bytes.</source>
        <translation>文件名“%1”太长：加上自动添加的编号和扩展名，文件名最多只能有 %2 个字节。</translation>
    </message>
    <message>
        <source>This file name is too long. With the number and extension added to it, a file name can be at most %1 bytes (most Chinese characters take 3 bytes).</source>
        <translation>此文件名太长：加上自动添加的编号和扩展名，文件名最多只能有 %1 个字节（大多数汉字占 3 个字节）。</translation>
    </message>
    <message>
        <source>A document of another type is open in %1. Finish or discard it first.</source>
        <translation>%1 中有一份其他类型的文档尚未完成。请先完成或放弃它。</translation>
    </message>
    <message>
        <source>The document&apos;s pages cannot be kept: %1</source>
        <translation>无法保存文档的页面：%1</translation>
    </message>
    <message>
        <source>The page could not be added to the document: %1</source>
        <translation>无法将此页加入文档：%1</translation>
    </message>
</context>
<context>
    <name>CRegSettings</name>
    <message>
        <source>the cause is unknown</source>
        <translation>原因不明</translation>
    </message>
    <message>
        <source>HotKey_Q9X3 cannot read or create its settings file %1 (%2). It uses the built-in settings, and changes are not saved.
Make sure that the folder %3 is a folder you can write to and that the settings file in it is yours and readable.</source>
        <translation>HotKey_Q9X3 无法读取或创建其设置文件 %1（%2）。程序将使用内置设置，所做的更改不会被保存。
请确保 %3 是您可以写入的文件夹，并且其中的设置文件归您所有且可以读取。</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>意外的参数“%1”。</translation>
    </message>
    <message>
        <source>Unknown function &apos;%1&apos; for --run; one of: file, app1, app2, fax, email, copy, ocr, settings.</source>
        <translation>--run 的功能“%1”未知；应为以下之一：file、app1、app2、fax、email、copy、ocr、settings。</translation>
    </message>
    <message>
        <source>Try &apos;HotKey_Q9X3 --help&apos; for more information.</source>
        <translation>请尝试“HotKey_Q9X3 --help”以获得更多信息。</translation>
    </message>
    <message>
        <source>Only one of --run, --finish and --discard can be given.</source>
        <translation>--run、--finish 和 --discard 只能给出其中一个。</translation>
    </message>
</context>
<context>
    <name>DroppedPress</name>
    <message>
        <source>Another function was still running. A press while a function runs is not kept for later; press again when it has finished.</source>
        <translation>另一个功能仍在运行。功能运行时的按键不会留到以后执行；请在它结束后再按一次。</translation>
    </message>
    <message>
        <source>%1 was still running. A press while a function runs is not kept for later; press again when it has finished.</source>
        <translation>%1 仍在运行。功能运行时的按键不会留到以后执行；请在它结束后再按一次。</translation>
    </message>
    <message>
        <source>The settings window is open; close it and press again.</source>
        <translation>设置窗口已打开；请关闭它后再按一次。</translation>
    </message>
    <message>
        <source>%1 was not run</source>
        <translation>%1 没有运行</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>the function that was not run: why</comment>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>A document scanned with %1 is open. Press %1 to add a page, or end the document first: finish it with &quot;HotKey_Q9X3 --finish&quot; or discard it with &quot;HotKey_Q9X3 --discard&quot;.</source>
        <translation>用 %1 扫描的文档尚未完成。按 %1 可再加一页；或先结束这份文档：用“HotKey_Q9X3 --finish”完成，或用“HotKey_Q9X3 --discard”放弃。</translation>
    </message>
</context>
<context>
    <name>ExchangeMessages</name>
    <message>
        <source>Please enter no more than %1 characters.</source>
        <translation>“请填入不多于%1个的字符。”</translation>
    </message>
    <message>
        <source>Please enter a whole number.</source>
        <translation>请键入一个整数。</translation>
    </message>
    <message>
        <source>Please enter a whole number between %1 and %2.</source>
        <translation>“请填入一个在%1和%2之间的整数。”</translation>
    </message>
</context>
<context>
    <name>Function</name>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>传真</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复印</translation>
    </message>
    <message>
        <source>OCR</source>
        <translation>文字识别</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>App 1</source>
        <translation>应用程序1</translation>
    </message>
    <message>
        <source>App 2</source>
        <translation>应用程序2</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮件</translation>
    </message>
</context>
<context>
    <name>OpenDocument</name>
    <message>
        <source>A document of %1 pages scanned with %2 was not finished. Finish it now?

Yes: write it and hand it on. No: discard its pages. Cancel: keep it and add pages with the %2 button.</source>
        <translation>用 %2 扫描的一份 %1 页文档尚未完成。现在完成吗？

是：保存并交付这份文档。否：放弃它的页面。取消：保留它，之后用 %2 按钮继续加页。</translation>
    </message>
    <message>
        <source>A document is waiting</source>
        <translation>有一份文档尚未完成</translation>
    </message>
    <message>
        <source>%1 pages scanned with %2 were not finished. Press the %2 button to add a page; finish the document with &quot;HotKey_Q9X3 --finish&quot; or discard it with &quot;HotKey_Q9X3 --discard&quot;.</source>
        <translation>用 %2 扫描的 %1 页尚未合成文档。按 %2 按钮可再加一页；用“HotKey_Q9X3 --finish”完成文档，或用“HotKey_Q9X3 --discard”放弃它。</translation>
    </message>
</context>
<context>
    <name>OutputNaming</name>
    <message>
        <source>%1 does not exist. Create it?</source>
        <translation>%1 不存在,是否要创建?</translation>
    </message>
    <message>
        <source>The file cannot be opened, or you do not have permission to use it. Check the folder and its permissions.</source>
        <translation>无法打开文件或无权访问文件,请检查!</translation>
    </message>
    <message>
        <source>The folder %1 cannot be used: %2</source>
        <translation>文件夹 %1 无法使用：%2</translation>
    </message>
</context>
<context>
    <name>PageCaptions</name>
    <message>
        <source>Copy: print the scanned image</source>
        <translation>复印：打印扫描的图像</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度调整</translation>
    </message>
    <message>
        <source>−100 to 100</source>
        <translation>−100 至 100</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>比例和位置</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Paper size</source>
        <translation>页面大小</translation>
    </message>
    <message>
        <source>Copies</source>
        <translation>打印份数</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>选择打印机</translation>
    </message>
    <message>
        <source>Print quality</source>
        <translation>打印质量</translation>
    </message>
    <message>
        <source>Print mode</source>
        <translation>打印模式</translation>
    </message>
    <message>
        <source>File: save the scanned image</source>
        <translation>文件：保存扫描的图像</translation>
    </message>
    <message>
        <source>Open the folder after scanning</source>
        <translation>扫描后打开保存的文件夹</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>选择扫描仪</translation>
    </message>
    <message>
        <source>Scan mode</source>
        <translation>扫描模式</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>图像质量</translation>
    </message>
    <message>
        <source>Scan area</source>
        <translation>扫描区域</translation>
    </message>
    <message>
        <source>Save the scanned image</source>
        <translation>保存扫描图像</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>File type</source>
        <translation>保存类型</translation>
    </message>
    <message>
        <source>Buttons: choose a function for each scanner button</source>
        <translation>按键设置：为扫描仪的每个按键选择功能</translation>
    </message>
    <message>
        <source>OCR button</source>
        <translation>OCR 按键</translation>
    </message>
    <message>
        <source>Copy button</source>
        <translation>复印按键</translation>
    </message>
    <message>
        <source>Scan button</source>
        <translation>扫描按键</translation>
    </message>
    <message>
        <source>Each button takes one function, and no two buttons take the same one</source>
        <translation>每个按键只能设置一种功能，不同按键不能重复</translation>
    </message>
    <message>
        <source>Open with</source>
        <translation>链接扫描的图像到</translation>
    </message>
    <message>
        <source>App 2: save the scanned image and open it in an app you choose</source>
        <translation>应用程序 2：保存扫描的图像并选择应用程序打开</translation>
    </message>
    <message>
        <source>App 1: save the scanned image and open it in an app you choose</source>
        <translation>应用程序 1：保存扫描的图像并选择应用程序打开</translation>
    </message>
    <message>
        <source>Fit to page</source>
        <translation>配合页面大小</translation>
    </message>
    <message>
        <source>Print Settings</source>
        <translation>打印机属性</translation>
    </message>
    <message>
        <source>Email: attach the scanned image to a new email</source>
        <translation>邮件：用Mail软件传送扫描的图像</translation>
    </message>
    <message>
        <source>Fax: send the scanned image as a fax</source>
        <translation>传真：用传真功能传送所保存的扫描图像</translation>
    </message>
    <message>
        <source>OCR: turn the scanned image into editable text</source>
        <translation>文字识别：用OCR软件编辑扫描的图像</translation>
    </message>
    <message>
        <source>Scan Settings</source>
        <translation>扫描属性</translation>
    </message>
    <message>
        <source>JPEG quality</source>
        <translation>压缩率</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>保存文件夹</translation>
    </message>
    <message>
        <source>Scanner Buttons</source>
        <translation>扫描仪按键</translation>
    </message>
    <message>
        <source>Email button</source>
        <translation>邮件按键</translation>
    </message>
    <message>
        <source>Collect the pages of a document (Pdf, Tif)</source>
        <translation>将多页扫描合成一份文档（Pdf、Tif）</translation>
    </message>
    <message>
        <source>Collect the pages of a document (faxed as one PDF)</source>
        <translation>将多页扫描合成一份文档（作为一个 PDF 传真）</translation>
    </message>
    <message>
        <source>Collect the pages of a document (Tif)</source>
        <translation>将多页扫描合成一份文档（Tif）</translation>
    </message>
</context>
<context>
    <name>Parser</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>显示此帮助并退出。</translation>
    </message>
    <message>
        <source>Show version information and exit.</source>
        <translation>显示版本信息并退出。</translation>
    </message>
    <message>
        <source>Run a function as if its scanner button were pressed (through the panel if it is running): file, app1, app2, fax, email, copy, ocr or settings.</source>
        <translation>如同按下设为该功能的扫描仪按键一样运行该功能（面板正在运行时由面板执行）：file、app1、app2、fax、email、copy、ocr 或 settings。</translation>
    </message>
    <message>
        <source>Button utility for the Pelorix Q9X3 scanner.</source>
        <translation>Pelorix Q9X3 扫描仪的按键程序。</translation>
    </message>
    <message>
        <source>Finishes the open document of many pages: writes it and hands it on as its function does.</source>
        <translation>完成打开的多页文档：保存它，并按其功能继续处理。</translation>
    </message>
    <message>
        <source>Discards the open document of many pages and its pages.</source>
        <translation>放弃打开的多页文档及其所有页面。</translation>
    </message>
</context>
<context>
    <name>ProfileControls</name>
    <message>
        <source>Black and white</source>
        <translation>黑白</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>彩色</translation>
    </message>
    <message>
        <source>Greyscale</source>
        <translation>灰阶</translation>
    </message>
</context>
<context>
    <name>QtPrintSystem</name>
    <message>
        <source>The printer name is not valid.</source>
        <translation>打印机名称无效。</translation>
    </message>
</context>
<context>
    <name>SendFax</name>
    <message>
        <source>No fax queue</source>
        <translation>没有传真队列</translation>
    </message>
    <message>
        <source>Send fax</source>
        <translation>发送传真</translation>
    </message>
    <message>
        <source>Fax queue</source>
        <translation>传真队列</translation>
    </message>
    <message>
        <source>Fax number</source>
        <translation>传真号码</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Fax not sent</source>
        <translation>传真未发送</translation>
    </message>
    <message>
        <source>Nothing to fax</source>
        <translation>没有要传真的图像</translation>
    </message>
    <message>
        <source>The scanned image to fax, %1, was not found.</source>
        <translation>找不到要传真的扫描图像 %1。</translation>
    </message>
    <message>
        <source>No fax queue is set up. Add your fax modem or fax-capable printer as a fax queue in the printer settings (for example with the hplip package and its hpfax backend), then press the Fax button again.</source>
        <translation>还没有设置传真队列。请在打印机设置中把传真调制解调器或支持传真的打印机添加为传真队列（例如用 hplip 软件包及其 hpfax 后端），然后再按一次“传真”按键。</translation>
    </message>
    <message>
        <source>The fax queue %1 refused the fax: %2</source>
        <translation>传真队列 %1 拒绝了该传真：%2</translation>
    </message>
</context>
<context>
    <name>UserText</name>
    <message>
        <source>There is no image.</source>
        <translation>没有图像。</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>There is no image to save.</source>
        <translation>没有要保存的图像。</translation>
    </message>
    <message>
        <source>Unsupported bits per pixel: %1</source>
        <translation>不支持的像素位数：%1</translation>
    </message>
    <message>
        <source>Unknown file type code %1</source>
        <translation>未知的文件类型代码 %1</translation>
    </message>
    <message>
        <source>the page has already ended</source>
        <translation>页面已经结束</translation>
    </message>
    <message>
        <source>the scanner sent %1-bit samples</source>
        <translation>扫描仪发送了 %1 位的采样</translation>
    </message>
    <message>
        <source>the scanner sent an empty page</source>
        <translation>扫描仪发送了空白页面</translation>
    </message>
    <message>
        <source>the scanner&apos;s line length does not fit its width</source>
        <translation>扫描仪的行长度与页面宽度不符</translation>
    </message>
    <message>
        <source>the page is too large to hold in memory</source>
        <translation>页面太大，内存中放不下</translation>
    </message>
    <message>
        <source>the scanner&apos;s frames do not belong to one page</source>
        <translation>扫描仪发送的各帧不属于同一页面</translation>
    </message>
    <message>
        <source>the scanner sent no image data</source>
        <translation>扫描仪没有发送图像数据</translation>
    </message>
    <message>
        <source>The page cannot be shared.</source>
        <translation>无法共享页面内存。</translation>
    </message>
    <message>
        <source>The scanner stopped responding: nothing came from it for %1 seconds.</source>
        <translation>扫描仪停止响应：%1 秒内没有收到任何数据。</translation>
    </message>
    <message>
        <source>The scanner program cannot be started (error %1 of the system).</source>
        <translation>无法启动扫描程序（系统错误 %1）。</translation>
    </message>
    <message>
        <source>The page cannot be shared (error %1 of the system).</source>
        <translation>无法共享页面内存（系统错误 %1）。</translation>
    </message>
    <message>
        <source>The scanner program %1 could not be started (error %2 of the system).</source>
        <translation>无法启动扫描程序 %1（系统错误 %2）。</translation>
    </message>
    <message>
        <source>The scanner&apos;s driver ended unexpectedly (signal %1).</source>
        <translation>扫描仪驱动程序意外结束（信号 %1）。</translation>
    </message>
    <message>
        <source>The scanner&apos;s driver ended unexpectedly (exit code %1).</source>
        <translation>扫描仪驱动程序意外结束（退出代码 %1）。</translation>
    </message>
    <message>
        <source>The scanner&apos;s driver ended unexpectedly (status %1).</source>
        <translation>扫描仪驱动程序意外结束（状态 %1）。</translation>
    </message>
    <message>
        <source>Device busy</source>
        <translation>扫描仪正忙</translation>
    </message>
    <message>
        <source>Document feeder jammed</source>
        <translation>输稿器卡纸</translation>
    </message>
    <message>
        <source>Document feeder out of documents</source>
        <translation>输稿器中没有文档</translation>
    </message>
    <message>
        <source>Scanner cover is open</source>
        <translation>扫描仪上盖打开着</translation>
    </message>
    <message>
        <source>Error during device I/O</source>
        <translation>扫描仪输入/输出出错</translation>
    </message>
    <message>
        <source>The scanner reported status %1.</source>
        <translation>扫描仪报告了状态 %1。</translation>
    </message>
    <message>
        <source>The scanner has no setting %1.</source>
        <translation>扫描仪没有设置项 %1。</translation>
    </message>
    <message>
        <source>The scanner refused the setting %1.</source>
        <translation>扫描仪拒绝了设置项 %1。</translation>
    </message>
    <message>
        <source>The scanner interface could not be started.</source>
        <translation>无法启动扫描仪接口。</translation>
    </message>
    <message>
        <source>No scanner was found. Check that the scanner is connected and switched on.</source>
        <translation>未找到扫描仪。请检查扫描仪是否已连接并已打开电源。</translation>
    </message>
    <message>
        <source>The scanner sent a kind of image this program cannot read.</source>
        <translation>扫描仪发送的图像类型本程序无法读取。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>%1: not a directory</source>
        <translation>%1：不是文件夹</translation>
    </message>
    <message>
        <source>%1: owned by another user</source>
        <translation>%1：属于其他用户</translation>
    </message>
    <message>
        <source>%1: open to other users</source>
        <translation>%1：其他用户可以访问</translation>
    </message>
    <message>
        <source>%1: its parent folder cannot be made</source>
        <translation>%1：无法创建其上级文件夹</translation>
    </message>
    <message>
        <source>Operation not supported</source>
        <translation>扫描仪不支持此操作</translation>
    </message>
    <message>
        <source>Operation was cancelled</source>
        <translation>操作已取消</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>扫描仪拒绝了一项设置（参数无效）</translation>
    </message>
    <message>
        <source>End of file reached</source>
        <translation>扫描仪没有更多数据</translation>
    </message>
    <message>
        <source>Access to resource has been denied</source>
        <translation>没有访问扫描仪的权限</translation>
    </message>
    <message>
        <source>the scanner sent a kind of image this program cannot read</source>
        <translation>扫描仪发送的图像类型本程序无法读取</translation>
    </message>
    <message>
        <source>The scanner&apos;s driver sent a report the program cannot accept; the scan was stopped.</source>
        <translation>扫描仪驱动程序发送了本程序无法接受的报告，扫描已停止。</translation>
    </message>
    <message>
        <source>%1: too long for the instance socket (at most %2 bytes)</source>
        <translation>%1：路径对实例套接字而言太长（最多 %2 字节）</translation>
    </message>
</context>
<context>
    <name>hotkey-monitor</name>
    <message>
        <source>hotkey-monitor: cannot start %1</source>
        <translation>hotkey-monitor：无法启动 %1</translation>
    </message>
    <message>
        <source>hotkey-monitor: the system bus refuses the name %1 (%2). Install %1.conf in the bus&apos;s policy folder (/usr/share/dbus-1/system.d).</source>
        <translation>hotkey-monitor：系统总线拒绝了名称 %1（%2）。请将 %1.conf 安装到总线的策略文件夹（/usr/share/dbus-1/system.d）中。</translation>
    </message>
    <message>
        <source>hotkey-monitor: press from uid %1 ignored</source>
        <translation>hotkey-monitor：已忽略来自 uid %1 的按键</translation>
    </message>
    <message>
        <source>hotkey-monitor: no desktop session&apos;s monitor is on the system bus</source>
        <translation>hotkey-monitor：系统总线上没有任何桌面会话的监视程序</translation>
    </message>
    <message>
        <source>hotkey-monitor: the monitor %1 of uid %2 is not the seat&apos;s; not asked</source>
        <translation>hotkey-monitor：uid %2 的监视程序 %1 不属于当前座席，未向其转交</translation>
    </message>
    <message>
        <source>hotkey-monitor: the system bus lets only root and the users named in %1.conf hand presses over (%2)</source>
        <translation>hotkey-monitor：系统总线只允许 root 和 %1.conf 中列出的用户转交按键（%2）</translation>
    </message>
    <message>
        <source>hotkey-monitor: the monitor %1 did not take the press: %2</source>
        <translation>hotkey-monitor：监视程序 %1 没有接收按键：%2</translation>
    </message>
    <message>
        <source>hotkey-monitor: the function of %1 has not ended in time</source>
        <translation>hotkey-monitor：%1 的功能未能按时结束</translation>
    </message>
    <message>
        <source>hotkey-monitor: reading the buttons of %1</source>
        <translation>hotkey-monitor：正在读取 %1 的按键</translation>
    </message>
    <message>
        <source>hotkey-monitor: no private runtime folder</source>
        <translation>hotkey-monitor：没有私有的运行时文件夹</translation>
    </message>
    <message>
        <source>on</source>
        <translation>开</translation>
    </message>
    <message>
        <source>off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>hotkey-monitor: watching the buttons (scanbd hand-over %1, sensors %2)</source>
        <translation>hotkey-monitor：正在监视扫描仪按键（scanbd 转交：%1，传感器：%2）</translation>
    </message>
    <message>
        <source>Starts HotKey_Q9X3 when a button of the scanner is pressed.</source>
        <translation>按下扫描仪按键时启动 HotKey_Q9X3。</translation>
    </message>
    <message>
        <source>From a scanbd action script: hand SCANBD_ACTION to the desktop session and wait for the scan.</source>
        <translation>供 scanbd 动作脚本使用：将 SCANBD_ACTION 转交给桌面会话，并等待扫描结束。</translation>
    </message>
    <message>
        <source>Longest wait for the scan, in seconds.</source>
        <translation>等待扫描结束的最长时间（秒）。</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Longest wait for a desktop session to take the press, in seconds.</source>
        <translation>等待桌面会话接收按键的最长时间（秒）。</translation>
    </message>
    <message>
        <source>The program to start (default: HotKey_Q9X3 beside the monitor, else on PATH).</source>
        <translation>要启动的程序（默认：监视程序旁边的 HotKey_Q9X3，否则在 PATH 中查找）。</translation>
    </message>
    <message>
        <source>path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>hotkey-monitor: the monitor %1 left before the end of the scan (%2)</source>
        <translation>hotkey-monitor：监视程序 %1 在扫描结束前退出（%2）</translation>
    </message>
    <message>
        <source>hotkey-monitor: no monitor holds the press of %1 any more</source>
        <translation>hotkey-monitor：已没有监视程序接管 %1 的按键</translation>
    </message>
    <message>
        <source>hotkey-monitor: --%1 %2 is no number of seconds; using %3</source>
        <translation>hotkey-monitor：--%1 %2 不是以秒计的数字，改用 %3</translation>
    </message>
</context>
<context>
    <name>hotkey-ocr</name>
    <message>
        <source>usage: hotkey-ocr IMAGE [--no-open]</source>
        <translation>用法：hotkey-ocr 图像 [--no-open]</translation>
    </message>
    <message>
        <source>There is no image %1.</source>
        <translation>没有图像 %1。</translation>
    </message>
    <message>
        <source>%1 is not an image.</source>
        <translation>%1 不是图像。</translation>
    </message>
    <message>
        <source>There is no recognition data for %1. Install the packages tesseract-ocr-eng and tesseract-ocr-chi-sim.</source>
        <translation>没有 %1 的识别数据。请安装软件包 tesseract-ocr-eng 和 tesseract-ocr-chi-sim。</translation>
    </message>
    <message>
        <source>The text of %1 could not be recognised.</source>
        <translation>无法识别 %1 中的文字。</translation>
    </message>
    <message>
        <source>Cannot write beside %1: %2</source>
        <translation>无法在 %1 旁边写入文件：%2</translation>
    </message>
    <message>
        <source>Cannot save the PDF of %1: %2</source>
        <translation>无法保存 %1 的 PDF：%2</translation>
    </message>
    <message>
        <source>Cannot save the text of %1: %2</source>
        <translation>无法保存 %1 的文字：%2</translation>
    </message>
</context>
<context>
    <name>platform::ErrorText</name>
    <message>
        <source>permission denied</source>
        <translation>权限不足</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>它不存在</translation>
    </message>
    <message>
        <source>a part of its path is a file, not a folder</source>
        <translation>其路径中有一部分是文件，不是文件夹</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>它是一个文件夹</translation>
    </message>
    <message>
        <source>its path holds a loop of symbolic links</source>
        <translation>其路径中的符号链接形成了循环</translation>
    </message>
    <message>
        <source>no space left on the disk</source>
        <translation>磁盘空间不足</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>磁盘是只读的</translation>
    </message>
    <message>
        <source>the name is too long</source>
        <translation>名称太长</translation>
    </message>
    <message>
        <source>the disk reported an error</source>
        <translation>磁盘报告了错误</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>too many open files</source>
        <translation>打开的文件太多</translation>
    </message>
    <message>
        <source>it is locked by another program</source>
        <translation>它已被另一个程序锁定</translation>
    </message>
    <message>
        <source>error %1 of the system</source>
        <translation>系统错误 %1</translation>
    </message>
</context>
<context>
    <name>platform::Notifications</name>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>在文件夹中显示</translation>
    </message>
</context>
<context>
    <name>platform::RegistryFile</name>
    <message>
        <source>The settings file %1 cannot be read, and it cannot be moved aside. The built-in settings are used, and changes are not saved. Move or remove the file to make a new one.</source>
        <translation>无法读取设置文件 %1，也无法将其移到一旁。程序将使用内置设置，所做的更改不会被保存。请移走或删除该文件，以便创建新的设置文件。</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read, so it was kept as %2 and the built-in settings are used. Choose your settings again in the settings window.</source>
        <translation>无法读取设置文件 %1，已将其保留为 %2，并改用内置设置。请在设置窗口中重新选择您的设置。</translation>
    </message>
</context>
<context>
    <name>platform::SingleInstance</name>
    <message>
        <source>the running instance did not answer</source>
        <translation>正在运行的实例没有应答</translation>
    </message>
</context>
<context>
    <name>profiles::DocumentWindow</name>
    <message>
        <source>Document being scanned</source>
        <translation>正在扫描的文档</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>页面</translation>
    </message>
    <message>
        <source>Drag a page to move it; the buttons below turn, move or delete the selected page.</source>
        <translation>拖动页面可移动它；下面的按钮可旋转、移动或删除所选页面。</translation>
    </message>
    <message>
        <source>Turn &amp;left</source>
        <translation>向左旋转(&amp;L)</translation>
    </message>
    <message>
        <source>Turn &amp;right</source>
        <translation>向右旋转(&amp;R)</translation>
    </message>
    <message>
        <source>Move &amp;earlier</source>
        <translation>前移(&amp;E)</translation>
    </message>
    <message>
        <source>Move la&amp;ter</source>
        <translation>后移(&amp;T)</translation>
    </message>
    <message>
        <source>Delete &amp;page</source>
        <translation>删除页面(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Scan next page</source>
        <translation>扫描下一页(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>完成(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>放弃(&amp;D)</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>Pages: %1</source>
        <translation>页数：%1</translation>
    </message>
    <message>
        <source>The document&apos;s pages could not be changed: %1</source>
        <translation>无法更改文档的页面：%1</translation>
    </message>
    <message>
        <source>Discard this document and its %1 pages?</source>
        <translation>放弃此文档及其 %1 页吗？</translation>
    </message>
</context>
<context>
    <name>profiles::OutputCommit</name>
    <message>
        <source>The temporary scan %1 could not be written: %2</source>
        <translation>临时扫描文件 %1 无法写入：%2</translation>
    </message>
    <message>
        <source>The cause is unknown.</source>
        <translation>原因不明。</translation>
    </message>
    <message>
        <source>The scan could not be saved as %1.
%2</source>
        <translation>扫描图像无法保存为 %1。
%2</translation>
    </message>
</context>
<context>
    <name>profiles::OutputNaming</name>
    <message>
        <source>The folder %1 holds too many numbered files named like %2: no further number fits in a file name. Choose another file name or folder.</source>
        <translation>文件夹 %1 中类似 %2 的编号文件太多：文件名中已容纳不下更多编号。请选择其他文件名或文件夹。</translation>
    </message>
</context>
<context>
    <name>profiles::ScanProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Scanning…</source>
        <translation>正在扫描…</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>正在取消…</translation>
    </message>
</context>
</TS>
