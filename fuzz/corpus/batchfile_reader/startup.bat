"C:\Tools\Doc\Parchwise.exe" --i="" --o="C:\temp" --project="Project1" --htmlhelpprog="C:/Progra~1/HTMLHe~1/hhc.exe" --gsp=0 --cs=1 --l=1 --c=0 --h=1 --displaydescriptions=1 --v=1 --hh=0 --txt=1 
