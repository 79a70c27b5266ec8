' 日本語のコメント
Option Explicit
Dim name, count, flags
name = "名前 ""引用"" です"
count = &HFF + &o17 + 12 + 1.5e3
flags = a&b
If count > 10 Then
    MsgBox "大きい: " & count
ElseIf count < 0 Then
    MsgBox "負"
Else
	Rem this is a Rem comment
End If
Function Add(x, y)
    Add = x + y ' 合計
End Function
s = "unterminated
Call Add(1, 2)
