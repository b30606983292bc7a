<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AudioPage</name>
    <message>
        <source>Radio</source>
        <translation>收音机</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>Bluetooth audio</source>
        <translation>蓝牙音频</translation>
    </message>
    <message>
        <source>iPod</source>
        <translation>iPod</translation>
    </message>
    <message>
        <source>App link</source>
        <translation>应用互联</translation>
    </message>
    <message>
        <source>CarPlay music</source>
        <translation>CarPlay 音乐</translation>
    </message>
    <message>
        <source>No source</source>
        <translation>无音源</translation>
    </message>
    <message>
        <source>Source %1</source>
        <translation>音源 %1</translation>
    </message>
    <message>
        <source>Now playing: %1</source>
        <translation>正在播放：%1</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>取消静音</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>Volume -</source>
        <translation>音量 -</translation>
    </message>
    <message>
        <source>Volume +</source>
        <translation>音量 +</translation>
    </message>
    <message>
        <source>Volume %1</source>
        <translation>音量 %1</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>%1 is not available</source>
        <translation>%1 不可用</translation>
    </message>
</context>
<context>
    <name>HandwritePad</name>
    <message>
        <source>Next:</source>
        <translation>联想：</translation>
    </message>
    <message>
        <source>Write one character here</source>
        <translation>请在此书写一个字</translation>
    </message>
    <message>
        <source>Rewrite</source>
        <translation>重写</translation>
    </message>
    <message>
        <source>Recognise</source>
        <translation>识别</translation>
    </message>
</context>
<context>
    <name>InputPage</name>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Next:</source>
        <translation>联想：</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
    <message>
        <source>Pinyin</source>
        <translation>拼音</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>越南语</translation>
    </message>
    <message>
        <source>Handwriting</source>
        <translation>手写</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>空格</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>HMI demo</source>
        <translation>HMI 演示</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>输入</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Gestures: %1</source>
        <translation>手势：%1</translation>
    </message>
    <message>
        <source>all</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>some</source>
        <translation>部分</translation>
    </message>
    <message>
        <source>Screen off</source>
        <translation>屏幕已关闭</translation>
    </message>
    <message>
        <source>Reverse camera</source>
        <translation>倒车影像</translation>
    </message>
    <message>
        <source>Check the surroundings directly</source>
        <translation>请直接确认车辆周围情况</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Do not operate the system while driving. Keep your eyes on the road.</source>
        <translation>行驶中请勿操作本系统，请注视道路。</translation>
    </message>
    <message>
        <source>Agree</source>
        <translation>同意</translation>
    </message>
    <message>
        <source>Power off</source>
        <translation>电源关闭</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>待机</translation>
    </message>
    <message>
        <source>Ignition off</source>
        <translation>点火关闭</translation>
    </message>
    <message>
        <source>Supply voltage too high</source>
        <translation>电源电压过高</translation>
    </message>
    <message>
        <source>Supply voltage too low</source>
        <translation>电源电压过低</translation>
    </message>
    <message>
        <source>System temperature too high</source>
        <translation>系统温度过高</translation>
    </message>
    <message>
        <source>Swipe left</source>
        <translation>向左滑动</translation>
    </message>
    <message>
        <source>Swipe right</source>
        <translation>向右滑动</translation>
    </message>
    <message>
        <source>Swipe up</source>
        <translation>向上滑动</translation>
    </message>
    <message>
        <source>Swipe down</source>
        <translation>向下滑动</translation>
    </message>
    <message>
        <source>Two fingers up</source>
        <translation>双指上滑</translation>
    </message>
    <message>
        <source>Two fingers down</source>
        <translation>双指下滑</translation>
    </message>
    <message>
        <source>Screenshot requested</source>
        <translation>已请求截图</translation>
    </message>
    <message>
        <source>Turned clockwise</source>
        <translation>顺时针旋转</translation>
    </message>
    <message>
        <source>Turned counter-clockwise</source>
        <translation>逆时针旋转</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一曲</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一曲</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>电话</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>语音</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Empty</source>
        <translation>空</translation>
    </message>
    <message>
        <source>Radio</source>
        <translation>收音机</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>媒体</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>电话</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>导航</translation>
    </message>
    <message>
        <source>Climate</source>
        <translation>空调</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>Function %1</source>
        <translation>功能 %1</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>当前</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>经典</translation>
    </message>
    <message>
        <source>Favourites: pick a button, then a function</source>
        <translation>收藏：先选按钮，再选功能</translation>
    </message>
    <message>
        <source>Move left</source>
        <translation>左移</translation>
    </message>
    <message>
        <source>Screen and gestures</source>
        <translation>屏幕与手势</translation>
    </message>
    <message>
        <source>Screen off after %1 s</source>
        <translation>%1 秒后关闭屏幕</translation>
    </message>
    <message>
        <source>Screen always on</source>
        <translation>屏幕常亮</translation>
    </message>
    <message>
        <source>Gestures off</source>
        <translation>关闭手势</translation>
    </message>
    <message>
        <source>Gestures on</source>
        <translation>开启手势</translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation>状态栏</translation>
    </message>
    <message>
        <source>Read message</source>
        <translation>已读消息</translation>
    </message>
    <message>
        <source>Show %1</source>
        <translation>显示%1</translation>
    </message>
    <message>
        <source>Hide %1</source>
        <translation>隐藏%1</translation>
    </message>
</context>
<context>
    <name>SimPanel</name>
    <message>
        <source>Vehicle simulator</source>
        <translation>车辆模拟器</translation>
    </message>
    <message>
        <source>Connected: %1</source>
        <translation>已连接：%1</translation>
    </message>
    <message>
        <source>Socket: %1</source>
        <translation>套接字：%1</translation>
    </message>
    <message>
        <source>Steering-wheel keys</source>
        <translation>方向盘按键</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>Vol +</source>
        <translation>音量+</translation>
    </message>
    <message>
        <source>Vol -</source>
        <translation>音量-</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一个</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一个</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>拨号</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>语音</translation>
    </message>
    <message>
        <source>Hold Vol +</source>
        <translation>长按音量+</translation>
    </message>
    <message>
        <source>Panel keys and encoder</source>
        <translation>面板按键与旋钮</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>电源</translation>
    </message>
    <message>
        <source>Power off</source>
        <translation>电源关闭</translation>
    </message>
    <message>
        <source>Power on</source>
        <translation>电源开启</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>待机</translation>
    </message>
    <message>
        <source>Ignition off</source>
        <translation>点火关闭</translation>
    </message>
    <message>
        <source>Sleep-out</source>
        <translation>唤醒</translation>
    </message>
    <message>
        <source>Voltage normal</source>
        <translation>电压正常</translation>
    </message>
    <message>
        <source>Voltage high</source>
        <translation>电压过高</translation>
    </message>
    <message>
        <source>Voltage low</source>
        <translation>电压过低</translation>
    </message>
    <message>
        <source>Vehicle</source>
        <translation>车辆</translation>
    </message>
    <message>
        <source>Reverse gear</source>
        <translation>倒挡</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>前进挡</translation>
    </message>
    <message>
        <source>Overheat</source>
        <translation>过热</translation>
    </message>
    <message>
        <source>Cooled</source>
        <translation>已冷却</translation>
    </message>
    <message>
        <source>Opening end</source>
        <translation>开机动画结束</translation>
    </message>
    <message>
        <source>Gestures</source>
        <translation>手势</translation>
    </message>
    <message>
        <source>Swipe left</source>
        <translation>向左滑动</translation>
    </message>
    <message>
        <source>Swipe right</source>
        <translation>向右滑动</translation>
    </message>
    <message>
        <source>Swipe up</source>
        <translation>向上滑动</translation>
    </message>
    <message>
        <source>Swipe down</source>
        <translation>向下滑动</translation>
    </message>
    <message>
        <source>Two fingers up</source>
        <translation>双指上滑</translation>
    </message>
    <message>
        <source>Two fingers down</source>
        <translation>双指下滑</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Answers appear here</source>
        <translation>应答显示在此处</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>BT</source>
        <translation>蓝牙</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>Signal %1</source>
        <translation>信号 %1</translation>
    </message>
    <message>
        <source>Battery %1</source>
        <translation>电量 %1</translation>
    </message>
    <message>
        <source>Muted</source>
        <translation>已静音</translation>
    </message>
    <message>
        <source>Messages: %1</source>
        <translation>消息：%1</translation>
    </message>
    <message>
        <source>Outside %1 °C</source>
        <translation>车外 %1 °C</translation>
    </message>
    <message>
        <source>English</source>
        <translation>中文</translation>
    </message>
</context>
<context>
    <name>VolumeBar</name>
    <message>
        <source>Muted</source>
        <translation>已静音</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
</context>
</TS>
